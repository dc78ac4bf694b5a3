// SPDX-License-Identifier: MIT
// The chooser: a modal full-screen window in which the user walks the folder tree with
// taps and picks a folder or a file.
#pragma once

#include <span>

#include "foundation/cList.h"
#include "toolkit/cwButton.h"
#include "toolkit/cwCoolList.h"
#include "toolkit/cwLabel.h"
#include "toolkit/cwWindow.h"

class cwCommonDialog;

struct ChooserKey {
    int key;           // virtual-key code
    const char* name;  // as the help names the key
    void (*act)(cwCommonDialog& dialog);
    const char* meaning;  // what the help says it does; keys that mean the same share a line
};

// The chooser's keys, in the order the help lists them.
std::span<const ChooserKey> ChooserKeys();

class cwCommonDialog : public cwWindow {
public:
    // Constructs the windows' objects; no platform window exists until a choice starts.
    cwCommonDialog();
    cwCommonDialog(const cwCommonDialog&) = delete;
    cwCommonDialog& operator=(const cwCommonDialog&) = delete;

    // Lets the user pick a file whose name ends with one of suffixes (null-terminated, any
    // letter case), starting in
    // the executable's folder. "" when cancelled, else the folder, a separator and the name.
    const char* ChooseFile(const char* title, const char* const* suffixes);
    // Lets the user pick a folder, starting in startFolder (the executable's folder when
    // null, the root when ""). "" when cancelled.
    const char* ChooseFolder(const char* title, const char* startFolder);

    // Creates the window and its controls with title, ready to be filled and run.
    void Open(const char* title);
    // Browses from startFolder listing files ending with one of suffixes (folders only when null),
    // runs the modal loop and returns Result.
    const char* Choose(const char* const* suffixes, const char* startFolder);
    // Refills Entries and the list for BrowseFolder.
    void FillList();

    static bool ListSelect(cwCoolList* list);
    static bool CancelClick(cwButton* button);
    static bool DialogResize(cwWindow* window, int width, int height);
    static bool DialogScroll(cwWindow* window, int steps);
    static bool DialogActivate(cwWindow* window);
    // The keys of ChooserKeys; any other key is handled by doing nothing.
    static bool DialogKey(cwWindow* window, int key);

    cwWindow Window;
    cwCoolList List;
    cwButton CancelButton;
    cwLabel FolderLabel;
    cList Entries;
    char Result[MAX_PATH];
    // The file-name endings to list, null-terminated; null in folder mode. The caller's.
    const char* const* Suffixes = nullptr;
    // The folder being browsed, without a trailing separator; "" is the root. A MAX_PATH
    // buffer that belongs to the running choice.
    char* BrowseFolder = nullptr;

private:
    // The dialog that owns a window or control.
    static cwCommonDialog* Of(cwWindow* window) { return static_cast<cwCommonDialog*>(window->GetOwner()); }
    // Acts on a tapped row: true when it set Result, false when the dialog goes on.
    bool Pick(char* row);

public:
    // Ends the dialog with Result: "" when cancelled.
    void End();
    // Browses the folder above.
    void GoUp();
};
