// SPDX-License-Identifier: MIT
#include "viewer/Navigation.h"

#include <cstring>

#include "foundation/PhotoNames.h"
#include "foundation/ScanFolder.h"
#include "platform/idle.h"
#include "viewer/Application.h"
#include "viewer/FolderWatch.h"
#include "viewer/Handlers.h"
#include "viewer/NavigationAhead.h"
#include "viewer/Settings.h"

namespace {

// Whether the last move went towards the start: the next one likely does too.
bool MovedBack = false;

}  // namespace

void AppendCopies(cList& target, cList& source) {
    for (int index = 0; index < source.GetCount(); ++index) target.Append(source.GetAt(index));
}

int IndexOfPhoto(const char* path) {
    // A pass by increasing index: each step walks on from the one before.
    for (int index = 0; index < PhotoList.GetCount(); ++index)
        if (std::strcmp(PhotoList.GetAt(index).GetText(), path) == 0) return index;
    return -1;
}

int ListedPhotos = 0;

KeptPhotos::KeptPhotos() : listed_(ListedPhotos), index_(CurrentIndex) { AppendCopies(photos_, PhotoList); }

void KeptPhotos::Restore() {
    PhotoList.Clear();
    AppendCopies(PhotoList, photos_);
    ListedPhotos = listed_;
    CurrentIndex = index_;
}

void ListPhotos(const char* folder, cList& list) {
    // The scan's own list is refilled by the next scan: its elements are taken, not copied.
    for (int group = 0; group < kPhotoGroupCount; ++group)
        list.TakeAll(ScanFilesForAny(folder, kPhotoGroups[group].suffixes, true, false));
}

bool ScanPhotos(const char* folder, bool saveWhenShown) {
    PhotoList.Clear();
    ListPhotos(folder, PhotoList);
    ListedPhotos = PhotoList.GetCount();
    if (PhotoList.GetCount() == 0) return false;
    CurrentFolder = folder;
    if (saveWhenShown) RunOnceIdle(SaveSettings);
    else SaveSettings();
    WatchFolder();
    return true;
}

namespace {

void LoadCurrent() {
    const char* path = PhotoList.GetAt(CurrentIndex).GetText();
    const int width = MainImage.GetWidth(), height = MainImage.GetHeight();
    PreparedPhoto prepared;
    if (!TakeAhead(path, width, height, MainImage.Picture.AutoRotate, prepared) ||
        !MainImage.Picture.LoadPrepared(prepared))
        MainImage.Picture.Load(path, width, height);
    MainWindow.SetTitle(path);
    ShownPhoto = path;
}

// The picture is whole again before anything else may look at it. One whose pixels
// could not be decoded again behind its prepared fitting is loaded the usual way, so the
// screen shows what a load shows: the photo as it is now, or black for a failed one.
void SettlePicture() {
    if (MainImage.Picture.Settle()) return;
    MainImage.Picture.Load(PhotoList.GetAt(CurrentIndex).GetText(), MainImage.GetWidth(), MainImage.GetHeight());
    InvalidateRect(MainImage.GetHandle(), nullptr, FALSE);
}

}  // namespace

void LoadPhoto() {
    LoadCurrent();
    PlanAhead(MovedBack);
}

namespace {

// On the main window, beside the slide show's timer.
constexpr UINT_PTR kRefineTimer = 0x5246;

// The viewer stayed on a photo shown only in passing: it is loaded in full. The timer
// comes only once the input before it is handled, and a move since loaded in full.
void Refine(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    if (!MainImage.Picture.Coarse || PhotoList.GetCount() == 0) return;
    LoadCurrent();
    InvalidateRect(MainImage.GetHandle(), nullptr, FALSE);
    PlanAhead(MovedBack);
}

// A photo that input waiting in the queue moves on from at once: shown as a quick preview
// without its transition, or, when the program ends first, not decoded at all. Told
// as a photo shown is; the work ahead would only be thrown away.
void PassOver(Waiting waiting, int effect) {
    DropAhead();
    const char* path = PhotoList.GetAt(CurrentIndex).GetText();
    if (waiting == Waiting::End)
        MainImage.Picture.Pass(path);
    else
        MainImage.Picture.LoadPreview(path, MainImage.GetWidth(), MainImage.GetHeight());
    MainWindow.SetTitle(path);
    ShownPhoto = path;
    if (waiting == Waiting::End)
        MainImage.Pass(effect);
    else
        MainImage.Show(effect);
    SetTimer(MainWindow.GetHandle(), kRefineTimer, 0, Refine);
}

}  // namespace

bool ShowPhoto(int effect) {
    const Waiting waiting = WhatWaits(&MainImage);
    if (waiting != Waiting::Nothing) {
        PassOver(waiting, effect);
        return true;
    }
    LoadCurrent();
    MainImage.Show(effect);
    SettlePicture();
    // The neighbours are prepared once the viewer is idle, so the transition never
    // shares the processor or the memory with that work.
    PlanAhead(MovedBack);
    return true;
}

bool First(int effect) {
    MainLog.Log(LOG_DEBUG, "First");
    FollowOverdue();
    MovedBack = false;
    CurrentIndex = 0;
    return ShowPhoto(effect);
}

bool Last(int effect) {
    MainLog.Log(LOG_DEBUG, "Last");
    FollowOverdue();
    MovedBack = true;
    CurrentIndex = PhotoList.GetCount() - 1;
    return ShowPhoto(effect);
}

bool Prev(int effect) {
    MainLog.Log(LOG_DEBUG, "Prev");
    FollowOverdue();
    MovedBack = true;
    CurrentIndex = CurrentIndex - 1 < 0 ? PhotoList.GetCount() - 1 : CurrentIndex - 1;
    return ShowPhoto(effect);
}

bool Next(int effect) {
    MainLog.Log(LOG_DEBUG, "Next");
    FollowOverdue();
    MovedBack = false;
    CurrentIndex = CurrentIndex + 1 >= PhotoList.GetCount() ? 0 : CurrentIndex + 1;
    return ShowPhoto(effect);
}
