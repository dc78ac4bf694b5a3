// SPDX-License-Identifier: MIT
// Change notification: a folder's files created, closed, deleted and moved come as
// records in order, and the loop gets one message while records wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "WideText.h"
#include "platform/background.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

// "ACTION name" for each record, read until count have come or two seconds have passed.
std::vector<std::string> Records(HANDLE change, size_t count) {
    // The Action value indexes this table, and 0 or anything above 5 prints as "?"; for example,
    // Action 4 gives "moved-away".
    static const char* const actions[] = {"?", "added", "removed", "modified", "moved-away", "moved-in"};
    std::vector<std::string> records;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (records.size() < count && std::chrono::steady_clock::now() < deadline) {
        // The buffer is aligned for FILE_NOTIFY_INFORMATION so the records cast from it can be
        // read in place.
        alignas(FILE_NOTIFY_INFORMATION) char buffer[256];
        DWORD returned = 0, available = 0;
        EXPECT_TRUE(CeGetFileNotificationInfo(change, 0, buffer, sizeof buffer, &returned, &available));
        // Nothing waiting gives returned 0; the loop sleeps 5 ms and polls again until the
        // deadline.
        if (returned == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Records are chained: each NextEntryOffset is the byte distance to the next record, and 0
        // marks the last.
        for (DWORD at = 0;;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + at);
            // FileNameLength counts bytes, so halving it gives UTF-16 units: "new.jpg" has a
            // length of 14 and 7 units.
            std::u16string name(reinterpret_cast<const char16_t*>(record->FileName), record->FileNameLength / 2);
            records.push_back(std::string(actions[record->Action <= 5 ? record->Action : 0]) + " " + Narrow(name.c_str()));
            if (!record->NextEntryOffset) break;
            at += record->NextEntryOffset;
        }
    }
    return records;
}

using Strings = std::vector<std::string>;

TEST(ChangeNotification, TellsWhatHappenedToTheFolderFilesInOrder) {
    TempFolder temp;
    std::string folder = temp.MakeFolder("watched");
    temp.MakeFolder("outside");
    temp.Write("outside/in.jpg", "x");
    temp.Write("watched/old.jpg", "x");
    // Only file names are watched, and only in this folder, since the subtree flag is FALSE.
    HANDLE change = FindFirstChangeNotificationW(Wide(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(INVALID_HANDLE_VALUE, change);

    int file = open((folder + "/new.jpg").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    EXPECT_EQ((Strings{"added new.jpg"}), Records(change, 1));  // open: not complete yet
    ASSERT_EQ(3, write(file, "abc", 3));
    close(file);
    // Moving in from outside gives moved-in alone, a rename inside gives moved-away then moved-in,
    // and moving out gives moved-away alone; the close before these brings new.jpg's modified
    // record first.
    fs::rename(temp / "outside/in.jpg", temp / "watched/in.jpg");
    fs::rename(temp / "watched/old.jpg", temp / "watched/renamed.jpg");
    fs::rename(temp / "watched/new.jpg", temp / "outside/new.jpg");
    // A hard link appears complete, so it comes as modified with no added record.
    fs::create_hard_link(temp / "watched/in.jpg", temp / "watched/link.jpg");  // whole at once
    EXPECT_EQ((Strings{"modified new.jpg", "moved-in in.jpg", "moved-away old.jpg", "moved-in renamed.jpg",
                       "moved-away new.jpg", "modified link.jpg"}),
              Records(change, 6));
    fs::remove(temp / "watched/in.jpg");
    EXPECT_EQ((Strings{"removed in.jpg"}), Records(change, 1));
    // With the removal read, nothing is left, and this call waits its full two seconds before it
    // returns empty.
    EXPECT_TRUE(Records(change, 1).empty());
    EXPECT_TRUE(FindCloseChangeNotification(change));
    // A second close fails and sets ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FindCloseChangeNotification(change));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST(ChangeNotification, AFolderThatGoesSaysChangesWereLost) {
    TempFolder temp;
    std::string folder = temp.MakeFolder("watched");
    HANDLE change = FindFirstChangeNotificationW(Wide(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(INVALID_HANDLE_VALUE, change);
    fs::rename(folder, temp / "elsewhere");
    // The watched folder itself moving away gives one record with an action outside 1 to 5 and no
    // name, printed as "? ".
    EXPECT_EQ((Strings{"? "}), Records(change, 1));
    EXPECT_TRUE(FindCloseChangeNotification(change));
}

TEST(ChangeNotification, RefusesWhatItCannotWatch) {
    TempFolder temp;
    temp.Write("file.jpg", "x");
    struct Case {
        std::string path;
        BOOL subtree;
        DWORD error;
    } cases[] = {
        {temp / "missing", FALSE, ERROR_PATH_NOT_FOUND},
        {temp / "file.jpg", FALSE, ERROR_PATH_NOT_FOUND},
        {temp.Text(), TRUE, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstChangeNotificationW(Wide(c.path).c_str(), c.subtree, 0)) << c.path;
        // The plain-file case only has to fail; its error code is not checked.
        if (c.path != temp / "file.jpg") {
            EXPECT_EQ(c.error, GetLastError()) << c.path;
        }
    }
    // Refused watches must leave no open files behind.
    EXPECT_EQ(0, testing_hooks::LiveFiles());
}

TEST(ChangeNotification, PostsOneMessageWhileRecordsWait) {
    // Window state is reset so that messages from earlier tests are not counted.
    testing_hooks::ResetWindows();
    TempFolder temp;
    std::string folder = temp.MakeFolder("watched");
    HWND window = CreateWindowExW(0, u"STATIC", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    HANDLE change = FindFirstChangeNotificationW(Wide(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    // Notices go to this window as message WM_USER + 7, with the change handle as wParam.
    ASSERT_TRUE(PostChangeNotifications(change, window, WM_USER + 7));
    temp.Write("watched/a.jpg", "x");
    temp.Write("watched/b.jpg", "x");
    // The lambda drains the queue for 500 ms and counts only the messages that match the window,
    // the message number and the handle.
    auto posted = [&] {
        int messages = 0;
        MSG msg;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < deadline) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_USER + 7 && msg.hwnd == window && reinterpret_cast<HANDLE>(msg.wParam) == change) ++messages;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return messages;
    };
    // Two files are written, yet one message comes, because it is posted once while records wait
    // and not once for each record.
    EXPECT_EQ(1, posted());
    // Each write gives an added and a modified record, so two files make 4; reading them empties
    // the queue.
    EXPECT_EQ(4u, Records(change, 4).size());
    // Background work stopped (a resize, the loop's end): what happens meanwhile still comes.
    StopAllBackground();
    temp.Write("watched/c.jpg", "x");
    // After StopAllBackground a new write still posts one message and queues its two records.
    EXPECT_EQ(1, posted());
    EXPECT_EQ(2u, Records(change, 2).size());
    EXPECT_TRUE(FindCloseChangeNotification(change));
    DestroyWindow(window);
    // The reset again keeps this window from affecting later tests.
    testing_hooks::ResetWindows();
}

}  // namespace
