// SPDX-License-Identifier: MIT
#include "toolkit/cwCommonDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/ModulePaths.h"
#include "foundation/ScanFolder.h"
#include "toolkit/BoundedText.h"
#include "toolkit/Metrics.h"

namespace {

constexpr char kThisFolder[] = "<<This Folder>>";
constexpr char kGoUp[] = "<<Go Up>>";
// Marks a row as a sub-folder to enter rather than a file to pick.
constexpr char kFolderMark = '/';
constexpr char kFolderMarkText[] = "/";

// Writes folder, the separator and name into target (MAX_PATH bytes) when the whole
// path fits; a path that does not fit leaves target unchanged, so it never names
// another, shorter path.
bool JoinPath(char* target, const char* folder, const char* name) {
    char joined[MAX_PATH];
    int length = std::snprintf(joined, sizeof joined, "%s" PATH_SEPARATOR_TEXT "%s", folder, name);
    if (length < 0 || length >= static_cast<int>(sizeof joined)) return false;
    std::memcpy(target, joined, length + 1);
    return true;
}

// Names starting with a dot are the system's and programs' own (.cache, .git): not photos.
bool IsHidden(const cString& name) { return name.GetText()[0] == '.'; }

void MoveHighlight(cwCommonDialog& dialog, int rows) {
    cwCoolList& list = dialog.List;
    bool none = list.Selected < 0 || list.Selected >= list.Items.GetCount();
    list.Highlight(none ? list.Top : list.Selected + rows);
}

int Page(cwCommonDialog& dialog) { return std::max(1, dialog.List.VisibleRows()); }

const ChooserKey kChooserKeys[] = {
    {VK_UP, "Up", [](cwCommonDialog& d) { MoveHighlight(d, -1); }, "highlight the row above"},
    {VK_DOWN, "Down", [](cwCommonDialog& d) { MoveHighlight(d, 1); }, "highlight the row below"},
    {VK_PRIOR, "Page Up", [](cwCommonDialog& d) { MoveHighlight(d, -Page(d)); }, "a screen up"},
    {VK_NEXT, "Page Down", [](cwCommonDialog& d) { MoveHighlight(d, Page(d)); }, "a screen down"},
    {VK_HOME, "Home", [](cwCommonDialog& d) { d.List.Highlight(0); }, "the first row"},
    {VK_END, "End", [](cwCommonDialog& d) { d.List.Highlight(d.List.Items.GetCount() - 1); }, "the last row"},
    {VK_RETURN, "Enter", [](cwCommonDialog& d) { d.List.OpenHighlighted(); }, "open the highlighted row, as a tap"},
    {VK_BACK, "BackSpace", [](cwCommonDialog& d) { d.GoUp(); }, "the folder above"},
    {VK_ESCAPE, "Escape", [](cwCommonDialog& d) { d.End(); }, "leave without a choice, as Cancel"},
    {'Q', "q", [](cwCommonDialog& d) { d.End(); }, "leave without a choice, as Cancel"},
};

}  // namespace

std::span<const ChooserKey> ChooserKeys() { return kChooserKeys; }

cwCommonDialog::cwCommonDialog() : cwWindow("cwWindow"), Window("cwWindow") { Result[0] = '\0'; }

const char* cwCommonDialog::ChooseFile(const char* title, const char* const* suffixes) {
    Open(title);
    return Choose(suffixes, nullptr);
}

const char* cwCommonDialog::ChooseFolder(const char* title, const char* startFolder) {
    Open(title);
    return Choose(nullptr, startFolder);
}

void cwCommonDialog::Open(const char* title) {
    Window.Create("cwCommonDialog");
    Window.Move(-1, -1, 320, 240);
    Window.MakeFullScreen(false);
    Window.SetActivateHandler(DialogActivate);
    Window.SetResizeHandler(DialogResize);
    Window.SetMouseWheelHandler(DialogScroll);
    Window.SetKeyDownHandler(DialogKey);
    Window.SetTitle(title);
    Window.SetOwner(this);

    List.Create(&Window);
    List.SetSelectHandler(ListSelect);
    List.SetOwner(this);
    Window.AddChild(&List);

    CancelButton.Create(&Window);
    CancelButton.SetText("Cancel");
    CancelButton.SetClickHandler(CancelClick);
    CancelButton.SetOwner(this);
    Window.AddChild(&CancelButton);

    FolderLabel.Create(&Window);
    // The strip shows a path: when it is too long, where it leads matters most.
    HWND label = FolderLabel.GetHandle();
    SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | SS_PATHELLIPSIS);
    FolderLabel.SetText(title);
    FolderLabel.SetOwner(this);
    Window.AddChild(&FolderLabel);
    // The controls are laid out by the resize that activation brings.
}

const char* cwCommonDialog::Choose(const char* const* suffixes, const char* startFolder) {
    Suffixes = suffixes;
    char browse[MAX_PATH];
    // A start folder too long for the buffer is not cut into another folder's path.
    if (!startFolder || std::strlen(startFolder) >= sizeof browse) startFolder = GetPhotoStartFolder();
    CopyCut(browse, sizeof browse, startFolder);
    BrowseFolder = browse;
    FillList();
    Window.Run();
    if (IsWindow(Window.GetHandle())) {
        // A quit message ended the loop before a choice. The windows must not outlive the
        // objects bound to them, and the loop this one is nested in must still see the quit
        // (the system quits with 0 only).
        DestroyWindow(Window.GetHandle());
        PostQuitMessage(0);
    }
    BrowseFolder = nullptr;
    return Result;
}

void cwCommonDialog::FillList() {
    Entries.Clear();
    const cString folderMark(kFolderMarkText);
    for (auto* cell = ScanFolder(BrowseFolder, nullptr, false, false).Head; cell; cell = cell->Next) {
        if (!IsHidden(cell->Value)) Entries.Append(cell->Value + folderMark);
    }
    if (Suffixes) {
        for (auto* cell = ScanFilesForAny(BrowseFolder, Suffixes, false, false).Head; cell; cell = cell->Next) {
            if (!IsHidden(cell->Value)) Entries.Append(cell->Value);
        }
    }
    List.Clear();
    if (!Suffixes) List.Add(kThisFolder);
    List.Add(kGoUp);
    for (auto* cell = Entries.Head; cell; cell = cell->Next) List.Add(cell->Value.GetText());
    FolderLabel.SetText(BrowseFolder);
}

bool cwCommonDialog::Pick(char* row) {
    if (std::strcmp(row, kGoUp) == 0) {
        // At the root (no separator) there is nothing above: the folder stays.
        if (char* last = std::strrchr(BrowseFolder, PATH_SEPARATOR)) *last = '\0';
        return false;
    }
    size_t length = std::strlen(row);
    if (length > 0 && row[length - 1] == kFolderMark) {
        row[length - 1] = '\0';
        JoinPath(BrowseFolder, BrowseFolder, row);
        return false;
    }
    if (std::strcmp(row, kThisFolder) == 0) {
        CopyCut(Result, sizeof Result, BrowseFolder);
        return true;
    }
    // A file whose path would not fit is not picked: the dialog goes on.
    return JoinPath(Result, BrowseFolder, row);
}

bool cwCommonDialog::ListSelect(cwCoolList* list) {
    cwCommonDialog* dialog = Of(list);
    // Room for any row: a name, the folder mark and the terminator.
    char row[MAX_PATH + 2];
    CopyCut(row, sizeof row, list->GetSelectedText());
    if (dialog->Pick(row)) {
        DestroyWindow(dialog->Window.GetHandle());
    } else {
        dialog->FillList();
    }
    return true;
}

bool cwCommonDialog::CancelClick(cwButton* button) {
    Of(button)->End();
    return true;
}

void cwCommonDialog::End() {
    Result[0] = '\0';
    DestroyWindow(Window.GetHandle());
}

void cwCommonDialog::GoUp() {
    char row[sizeof kGoUp];
    std::memcpy(row, kGoUp, sizeof kGoUp);
    Pick(row);
    FillList();
}

bool cwCommonDialog::DialogKey(cwWindow* window, int key) {
    cwCommonDialog* dialog = Of(window);
    dialog->Log(LOG_DEBUG, "Key %d", key);
    for (const ChooserKey& row : kChooserKeys)
        if (row.key == key) {
            row.act(*dialog);
            break;
        }
    return true;
}

bool cwCommonDialog::DialogResize(cwWindow* window, int width, int height) {
    cwCommonDialog* dialog = Of(window);
    dialog->Log(LOG_DEBUG, "Resizing %dx%d", width, height);
    // A strip of 20 pixels at factor 1 on top, the button 50 wide at its right.
    const int strip = toolkit_metrics::Scaled(20), button = toolkit_metrics::Scaled(50);
    dialog->List.Move(0, strip, width, height - strip);
    dialog->CancelButton.Move(width - button, 0, button, strip);
    dialog->FolderLabel.Move(0, 0, width - button, strip);
    return true;
}

bool cwCommonDialog::DialogScroll(cwWindow* window, int steps) {
    cwCommonDialog* dialog = Of(window);
    dialog->Log(LOG_DEBUG, "Scrolling %d", steps);
    // Turning the wheel away from the user brings earlier rows back.
    dialog->List.ScrollBy(-steps);
    return true;
}

bool cwCommonDialog::DialogActivate(cwWindow* window) {
    Of(window)->Window.Move(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return true;
}
