// SPDX-License-Identifier: MIT
#include "viewer/OpenPhoto.h"

#include <cstdio>
#include <cstring>

#include "viewer/Application.h"
#include "viewer/Arguments.h"
#include "viewer/Navigation.h"
#include "foundation/ModulePaths.h"
#include "foundation/PhotoNames.h"
#include "foundation/ScanFolder.h"
#include "platform/windows.h"

namespace {

// The toolkit's procedure of the main window, which gets every other message.
WNDPROC ToolkitProc = nullptr;

// The path in a handed-over copy, or the empty text when it is not a photo this viewer
// may show: another process of the same user sent it, but nothing else about it is trusted.
cString HandedPhoto(const COPYDATASTRUCT* copy) {
    if (!copy || copy->dwData != kHandedPhoto || copy->cbData == 0 || copy->cbData >= MAX_PATH) return cString();
    const char* bytes = static_cast<const char*>(copy->lpData);
    if (std::memchr(bytes, '\0', copy->cbData) || bytes[0] != '/') return cString();
    char path[MAX_PATH];
    std::memcpy(path, bytes, copy->cbData);
    path[copy->cbData] = '\0';
    return IsExistingFile(path) ? cString(path) : cString();
}

// Shows a handed photo in its folder; a folder that no longer lists photos changes nothing.
bool ShowHandedPhoto(const cString& photo) {
    MainLog.Log(LOG_DEBUG, "OpenPhoto %s", photo.GetText());
    KeptPhotos kept;
    if (!FindPhoto(photo.GetText())) {
        kept.Restore();
        if (!IsPhotoName(photo.GetText())) SayWhyNotShown(photo.GetText());
        return false;
    }
    ShowPhoto(0);
    SayWhyNotShown(photo.GetText());
    return true;
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return CallWindowProcW(ToolkitProc, window, message, wParam, lParam);
    cString photo = HandedPhoto(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return !photo.IsEmpty() && ShowHandedPhoto(photo) ? TRUE : FALSE;
}

}  // namespace

bool FindPhoto(const char* photo, bool saveWhenShown) {
    cString folder(GetModuleFolder(photo));
    if (!ScanPhotos(folder.GetText(), saveWhenShown)) return false;
    int index = IndexOfPhoto(photo);
    if (index >= 0) {
        CurrentIndex = index;
        return true;
    }
    // A name the folder scan passes over: shown after the folder's photos, as a chosen file is.
    PhotoList.Append(cString(photo));
    CurrentIndex = PhotoList.GetCount() - 1;
    return true;
}

void SayWhyNotShown(const char* photo) {
    if (IsPhotoName(photo) && MainImage.Picture.Bitmap) return;
    const char* why = "the file is damaged, or not the photo its name says";
    if (!IsPhotoName(photo)) {
        why = "not a photo: its name has none of the photo endings (see --help)";
    } else if (FILE* file = std::fopen(photo, "rb")) {
        std::fclose(file);
    } else {
        why = "the file cannot be read";
    }
    std::fprintf(stderr, "glimmerdeck: %s: not shown: %s\n", photo, why);
}

void SayNoPhotos(const char* folder) {
    const int entries = ScanFolder(folder, "", false, false).GetCount();
    const int files = entries - ScanFolder(folder, nullptr, false, false).GetCount();
    if (files > 0)
        std::fprintf(stderr, "glimmerdeck: %s: no photo the viewer can show among its %d files (see --help)\n",
                     folder, files);
}

bool HandOverPhoto(HWND viewer, const char* photo) {
    COPYDATASTRUCT copy{kHandedPhoto, DWORD(std::strlen(photo)), const_cast<char*>(photo)};
    return SendMessageW(viewer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)) != 0;
}

void AcceptHandedPhotos() {
    HWND window = MainWindow.GetHandle();
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
    if (current == MainWindowProc) return;
    ToolkitProc = current;
    SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MainWindowProc));
}
