// SPDX-License-Identifier: MIT
// The kinds of photo the viewer shows, told apart by the end of their names: the one
// table the photo list, the command line and the pictures' loading all read.
#pragma once

// One kind of photo: its endings (any letter case), null-terminated.
struct PhotoGroup {
    const char* name;
    const char* const* suffixes;
    // Decoded for the size it is shown at, as a JPEG is; BMP and GIF keep the decoder
    // module's own bound.
    bool forTarget;
    // Its MIME types, null-terminated: what the desktop entry says the viewer opens.
    const char* const* mimeTypes;
};

// The groups in the photo list's order.
extern const PhotoGroup kPhotoGroups[];
extern const int kPhotoGroupCount;

// Every group's endings, in the groups' order, null-terminated: what the chooser lists.
const char* const* PhotoSuffixes();

// The index in kPhotoGroups of the group whose ending path has, or -1.
int PhotoGroupOf(const char* path);
// Whether path ends with a photo's ending of any group.
bool IsPhotoName(const char* path);
// Whether path ends with a JPEG ending: such photos are decoded by the JPEG library.
bool IsJpegName(const char* path);
// Whether a photo of that name is decoded for its target size (see PhotoGroup).
bool IsDecodedForTarget(const char* path);
