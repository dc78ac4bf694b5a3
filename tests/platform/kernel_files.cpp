// SPDX-License-Identifier: MIT
// Read-only files and the executable's module path.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SpecialFiles.h"
#include "TempFolder.h"
#include "WideText.h"
#include "kernel/RegularFile.h"
#include "platform/testing.h"
#include "platform/windows.h"

namespace {

HANDLE OpenForReading(const std::string& path) {
    return CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(Files, ReadsWholeFileInChunks) {
    TempFolder folder;
    std::string content(10000, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    // A name that is not UTF-8 opens through its escaped UTF-16 form.
    std::string path = folder.Write("caf\xE9.bin", content);
    HANDLE file = OpenForReading(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_EQ(1, testing_hooks::LiveFiles());

    DWORD high = 99;
    EXPECT_EQ(10000u, GetFileSize(file, &high));
    EXPECT_EQ(0u, high);
    std::string read;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) read.append(chunk, got);
    EXPECT_EQ(content, read);
    // At the end a read succeeds with nothing.
    EXPECT_TRUE(ReadFile(file, chunk, sizeof chunk, &got, nullptr));
    EXPECT_EQ(0u, got);

    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(0, testing_hooks::LiveFiles());
    // The handle is stale now, and stays so.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(ReadFile(file, chunk, 1, &got, nullptr));
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(file, nullptr));
}

TEST(Files, SizeBeyond32Bits) {
    TempFolder folder;
    std::string path = folder.Write("big.bin");
    std::filesystem::resize_file(path, 0x100000010ull);  // sparse: costs no disk
    HANDLE file = OpenForReading(path);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD high = 0;
    EXPECT_EQ(0x10u, GetFileSize(file, &high));
    EXPECT_EQ(1u, high);
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(file, nullptr));
    CloseHandle(file);
}

TEST(Files, OpeningFailsCleanly) {
    TempFolder folder;
    std::string file = folder.Write("photo.jpg", "x");
    std::u16string wideFile = Wide(file);
    auto open = [](const std::string& path) { return [path] { return OpenForReading(path); }; };
    auto openWith = [&](DWORD access, DWORD disposition) {
        return [&, access, disposition] {
            return CreateFileW(wideFile.c_str(), access, 0, nullptr, disposition, 0, nullptr);
        };
    };
    struct Case {
        const char* name;
        std::function<HANDLE()> call;
        DWORD error;
    } cases[] = {
        {"folder", open(folder.MakeFolder("sub")), ERROR_ACCESS_DENIED},
        {"missing file", open(folder / "missing.jpg"), ERROR_FILE_NOT_FOUND},
        {"file as folder", open(file + "/x"), ERROR_PATH_NOT_FOUND},
        {"too long", open(folder / std::string(5000, 'a')), ERROR_PATH_NOT_FOUND},
        {"null name", [] { return CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"writing", openWith(GENERIC_WRITE, OPEN_EXISTING), ERROR_INVALID_PARAMETER},
        {"reading and writing", openWith(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), ERROR_INVALID_PARAMETER},
        {"creating", openWith(GENERIC_READ, CREATE_ALWAYS), ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, c.call()) << c.name;
        EXPECT_EQ(c.error, GetLastError()) << c.name;
    }
    EXPECT_EQ(0, testing_hooks::LiveFiles());
}

// Whatever a photo folder holds under a photo's name, opening it never waits: only a
// regular file opens, through a handle or the C runtime.
TEST(Files, OnlyRegularFilesOpen) {
    TempFolder folder;
    GuardedFifo fifo(folder / "pipe.jpg");
    SocketFile socketFile(folder / "socket.jpg");
    ASSERT_TRUE(fifo.Made() && socketFile.Made());
    std::filesystem::create_symlink("/dev/null", folder / "device.bmp");
    struct Case {
        const char* name;
        std::string path;
        DWORD error;
    } cases[] = {
        {"FIFO", fifo.Path(), ERROR_NOT_SUPPORTED},
        {"device", folder / "device.bmp", ERROR_NOT_SUPPORTED},
        {"socket", folder / "socket.jpg", ERROR_NOT_SUPPORTED},
        {"folder", folder.MakeFolder("folder.jpg"), ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        HANDLE handle = OpenForReading(c.path);
        EXPECT_EQ(INVALID_HANDLE_VALUE, handle) << c.name;
        EXPECT_EQ(c.error, GetLastError()) << c.name;
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        SetLastError(0);
        FILE* file = OpenFileForReading(c.path.c_str());
        EXPECT_EQ(nullptr, file) << c.name;
        EXPECT_EQ(c.error, GetLastError()) << c.name;
        if (file) std::fclose(file);
    }
    EXPECT_FALSE(fifo.Rescued()) << "an open waited on the FIFO";
    EXPECT_EQ(0, testing_hooks::LiveFiles());

    // A regular file reads as usual, without the non-blocking flag of the open.
    FILE* file = OpenFileForReading(folder.Write("photo.jpg", "bytes").c_str());
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(0, fcntl(fileno(file), F_GETFL) & O_NONBLOCK);
    char read[8] = {};
    EXPECT_EQ(5u, std::fread(read, 1, sizeof read, file));
    EXPECT_STREQ("bytes", read);
    std::fclose(file);
    SetLastError(0);
    EXPECT_EQ(nullptr, OpenFileForReading((folder / "missing.jpg").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

// A small text the program reads (user-dirs.dirs) is read whole, or not at all when it is
// larger than asked or not a file: a FIFO, /dev/zero or a grown log in its place neither
// hold the start nor fill the memory.
TEST(Files, SmallFilesReadWholeOrNotAtAll) {
    TempFolder folder;
    GuardedFifo fifo(folder / "fifo");
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_symlink("/dev/zero", folder / "zero");
    std::filesystem::create_symlink("text", folder / "link");
    const std::string text(10000, 'x');
    folder.Write("text", text);
    folder.Write("empty");
    struct Case {
        const char* name;
        std::string path;
        size_t maxBytes;
        bool read;
        DWORD error;  // when not read, 0 for a text that is too long
    } cases[] = {
        {"text", folder / "text", 10000, true, 0},
        {"text through a link", folder / "link", 20000, true, 0},
        {"empty", folder / "empty", 10, true, 0},
        {"one byte too long", folder / "text", 9999, false, 0},
        {"FIFO", fifo.Path(), 1 << 20, false, ERROR_NOT_SUPPORTED},
        {"/dev/zero", folder / "zero", 1 << 20, false, ERROR_NOT_SUPPORTED},
        {"folder", folder.Text(), 1 << 20, false, ERROR_ACCESS_DENIED},
        {"missing", folder / "missing", 1 << 20, false, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        std::string got = "stale";
        SetLastError(0);
        EXPECT_EQ(c.read, platform::ReadSmallFile(c.path.c_str(), c.maxBytes, got)) << c.name;
        EXPECT_EQ(c.read && c.path != folder / "empty" ? text : "", got) << c.name;
        if (!c.read && c.error) {
            EXPECT_EQ(c.error, GetLastError()) << c.name;
        }
    }
    EXPECT_FALSE(fifo.Rescued()) << "a read waited on the FIFO";
}

TEST(Files, OtherHandlesAreNotFiles) {
    WIN32_FIND_DATAW data;
    TempFolder folder;
    HANDLE find = FindFirstFileW(Wide(folder.Text() + "/*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    for (HANDLE handle : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, find,
                          static_cast<HANDLE>(GetModuleHandleW(nullptr)), reinterpret_cast<HANDLE>(0x7FFFFFFF)}) {
        EXPECT_FALSE(CloseHandle(handle));
        DWORD got = 1;
        char byte;
        EXPECT_FALSE(ReadFile(handle, &byte, 1, &got, nullptr));
        EXPECT_EQ(0u, got);
        EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(handle, nullptr));
    }
    EXPECT_TRUE(FindClose(find));
}

TEST(Module, ExecutablePath) {
    std::string real = std::filesystem::read_symlink("/proc/self/exe").string();
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    EXPECT_EQ(Wide(real), std::u16string(path, length));
    EXPECT_EQ(length, GetModuleFileNameW(GetModuleHandleW(nullptr), path, MAX_PATH));

    // Too small a buffer is refused rather than cut into another path.
    SetLastError(0);
    EXPECT_EQ(0u, GetModuleFileNameW(nullptr, path, length));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(u'\0', path[0]);
}

TEST(Module, HandleOfTheExecutable) {
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(nullptr, self);
    EXPECT_EQ(self, GetModuleHandleW(nullptr));
    EXPECT_EQ(nullptr, GetModuleHandleW(u"other.dll"));
    WCHAR path[MAX_PATH];
    EXPECT_EQ(0u, GetModuleFileNameW(reinterpret_cast<HMODULE>(0x7FFFFFFF), path, MAX_PATH));
}

}  // namespace

namespace {

// The working folder is $PWD only while it names the folder the process is in; the
// result's size rules are the usual ones of a path call.
TEST(FullPath, WorkingFolderAndBuffer) {
    TempFolder folder;
    std::string real = folder.Text() + "/real";
    std::filesystem::create_directories(real);
    std::filesystem::create_directory_symlink(real, folder.Text() + "/link");
    real = std::filesystem::canonical(real).string();  // as getcwd gives it
    std::filesystem::path saved = std::filesystem::current_path();
    const char* savedPwd = std::getenv("PWD");
    std::string restorePwd = savedPwd ? savedPwd : "";
    std::filesystem::current_path(real);
    struct Case {
        const char* pwd;
        std::string expected;  // of "x.jpg"
    } cases[] = {
        {"link", real + "/x.jpg"},                       // relative: not the shell's
        {"", real + "/x.jpg"},
        {nullptr, real + "/x.jpg"},
        {"/", real + "/x.jpg"},                          // names another folder
    };
    std::string link = folder.Text() + "/link";
    for (const Case& c : cases) {
        if (c.pwd) {
            setenv("PWD", c.pwd, 1);
        } else {
            unsetenv("PWD");
        }
        WCHAR buffer[MAX_PATH];
        DWORD length = GetFullPathNameW(u"x.jpg", MAX_PATH, buffer, nullptr);
        EXPECT_EQ(Narrow(buffer), c.expected) << (c.pwd ? c.pwd : "unset");
        EXPECT_EQ(length, c.expected.size());
    }
    setenv("PWD", link.c_str(), 1);
    WCHAR buffer[MAX_PATH];
    LPWSTR name = nullptr;
    ASSERT_GT(GetFullPathNameW(u"./x.jpg", MAX_PATH, buffer, &name), 0u);
    EXPECT_EQ(Narrow(buffer), link + "/x.jpg");  // the link the user went through stays
    EXPECT_EQ(Narrow(name), "x.jpg");
    // Too small a buffer gives the size needed with the terminator; nothing is no path.
    EXPECT_EQ(GetFullPathNameW(u"/a/b", 3, buffer, nullptr), 5u);
    EXPECT_EQ(GetFullPathNameW(u"", MAX_PATH, buffer, nullptr), 0u);
    EXPECT_EQ(GetFullPathNameW(u"/", MAX_PATH, buffer, nullptr), 1u);
    std::filesystem::current_path(saved);
    setenv("PWD", restorePwd.c_str(), 1);
}

}  // namespace
