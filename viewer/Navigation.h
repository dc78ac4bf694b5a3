// SPDX-License-Identifier: MIT
// The photo list and moving through it.
#pragma once

#include "foundation/cList.h"

// Appends a copy of every text of source to target, in order.
void AppendCopies(cList& target, cList& source);

// How many photos at the head of PhotoList come from the folder scan; the photos added by
// hand follow them.
extern int ListedPhotos;

// PhotoList, ListedPhotos and CurrentIndex as they stand, to put back when a rescan that
// replaced them finds no photo.
class KeptPhotos {
public:
    KeptPhotos();
    void Restore();

private:
    cList photos_;
    int listed_;
    int index_;
};

// Fills list with folder's photos as ScanPhotos takes them.
void ListPhotos(const char* folder, cList& list);

// Refills PhotoList from folder: a group of files per kind of photo, in the order of
// the photo names' table, each group in the platform's (name) order. On success sets CurrentFolder and saves the settings; false, with
// the list empty and nothing else changed, when the folder has no photo. At start-up
// (saveWhenShown) the settings are saved once the first photo is on screen: the file is
// written and flushed to the disk, which the launch need not wait for.
bool ScanPhotos(const char* folder, bool saveWhenShown = false);
// The position of path in PhotoList, or -1.
int IndexOfPhoto(const char* path);

// Loads the photo at CurrentIndex for the picture control's size and puts its path in
// the main window's title; whether the photo could be decoded is not looked at.
void LoadPhoto();
// LoadPhoto, then brings the picture on with the transition effect; true.
bool ShowPhoto(int effect);

// Show the first, last, previous or next photo with the effect, wrapping at the ends.
// Always true; PhotoList must not be empty.
bool First(int effect);
bool Last(int effect);
bool Prev(int effect);
bool Next(int effect);
