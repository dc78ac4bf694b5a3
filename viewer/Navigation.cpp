// SPDX-License-Identifier: MIT
#include "viewer/Navigation.h"

#include "foundation/ScanFolder.h"
#include "viewer/Application.h"
#include "viewer/NavigationAhead.h"
#include "viewer/Settings.h"

namespace {

// The groups of the list, in the order they are shown.
const char* const kPhotoSuffixes[] = {".JPG", ".BMP", ".GIF"};

}  // namespace

void AppendCopies(cList& target, cList& source) {
    for (int index = 0; index < source.GetCount(); ++index) target.Append(source.GetAt(index));
}

bool ScanPhotos(const char* folder) {
    PhotoList.Clear();
    for (const char* suffix : kPhotoSuffixes) AppendCopies(PhotoList, ScanFolder(folder, suffix, true, false));
    if (PhotoList.GetCount() == 0) return false;
    CurrentFolder = folder;
    SaveSettings();
    return true;
}

void LoadPhoto() {
    const char* path = PhotoList.GetAt(CurrentIndex).GetText();
    const int width = MainImage.GetWidth(), height = MainImage.GetHeight();
    PreparedPhoto prepared;
    if (TakeAhead(path, width, height, MainImage.Picture.AutoRotate, prepared))
        MainImage.Picture.LoadPrepared(prepared);
    else
        MainImage.Picture.Load(path, width, height);
    MainWindow.SetTitle(path);
    PlanAhead();
}

bool ShowPhoto(int effect) {
    LoadPhoto();
    MainImage.Show(effect);
    // The picture is whole again before anything else may look at it.
    MainImage.Picture.Settle();
    return true;
}

bool First(int effect) {
    MainLog.Log(LOG_DEBUG, "First");
    CurrentIndex = 0;
    return ShowPhoto(effect);
}

bool Last(int effect) {
    MainLog.Log(LOG_DEBUG, "Last");
    CurrentIndex = PhotoList.GetCount() - 1;
    return ShowPhoto(effect);
}

bool Prev(int effect) {
    MainLog.Log(LOG_DEBUG, "Prev");
    CurrentIndex = CurrentIndex - 1 < 0 ? PhotoList.GetCount() - 1 : CurrentIndex - 1;
    return ShowPhoto(effect);
}

bool Next(int effect) {
    MainLog.Log(LOG_DEBUG, "Next");
    CurrentIndex = CurrentIndex + 1 >= PhotoList.GetCount() ? 0 : CurrentIndex + 1;
    return ShowPhoto(effect);
}
