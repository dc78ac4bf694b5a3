// SPDX-License-Identifier: MIT
// One photo as a platform bitmap, plus its cached rendering at one target size.
#pragma once

#include <string>

#include "foundation/cObject.h"
#include "platform/windows.h"

struct PreparedPhoto;

class cImage : public cObject {
public:
    cImage();
    ~cImage();
    // The handles have one owner.
    cImage(const cImage&) = delete;
    cImage& operator=(const cImage&) = delete;

    // Deletes the picture and any cached rendering.
    void Release();
    // Replaces the picture by the file's. JPEG names decode scaled for the target
    // (0 or less: the screen's size); every other name goes to the decoder module.
    // False when the file cannot be opened, measured or decoded as a JPEG; true
    // when the contents reached the decoder module, even if it made no picture.
    bool Load(const char* path, int targetWidth, int targetHeight);
    // Load for a photo shown only for a moment: a JPEG is decoded at the smallest scale
    // that still covers its fitted place, which may be coarser than Load's. Sets Coarse.
    bool LoadPreview(const char* path, int targetWidth, int targetHeight);
    // Tells of the photo as Load does and takes its name, but decodes nothing: the
    // program ends before it could be seen. The picture is empty; sets Coarse.
    void Pass(const char* path);
    // Load of a photo prepared ahead for its width and height: the same result, fields
    // and trace as Load(prepared.path, width, height). The picture's pixels are decoded
    // again on another thread until Settle, and the next Render of that size draws the
    // prepared fitting. Takes the prepared pixels.
    bool LoadPrepared(PreparedPhoto& prepared);
    // Waits until every pixel of the picture is in place, and drops a prepared fitting
    // not drawn yet. The operations that read the pixels (Rotate, a Render that scales,
    // Release) wait by themselves. False when the pixels could not be decoded again (the
    // file changed or went, or the work was stopped): the picture is not the file's, and
    // the caller loads it the usual way.
    bool Settle();
    // The picture's size; 0 without a picture.
    int GetWidth();
    int GetHeight();

    void SetAutoRotate(bool autoRotate);
    // Turns the picture a quarter turn counter-clockwise, cut to multiples of 8.
    // A picture under 8 pixels wide or high stays as it is.
    void Rotate();
    // The picture fitted and centred on black in a width x height bitmap, cached per
    // size. The DC stays the cImage's; null when the platform could not make one.
    HDC Render(HWND window, int width, int height);

    HBITMAP Bitmap;
    bool AutoRotate;
    HDC RenderDC;
    int RenderWidth;
    int RenderHeight;
    HBITMAP RenderBitmap;
    HGDIOBJ RenderPreviousBitmap;
    // The picture is a quarter turn counter-clockwise from the one loaded.
    bool Turned;
    // The file the picture was loaded from; empty without a picture.
    std::string Source;
    // The picture is a preview or was passed over: a Load would give more.
    bool Coarse;

private:
    // The quarter turn itself; false when the picture stayed as it was.
    bool Turn(bool clockwise);
    bool LoadJpeg(const char* path, int targetWidth, int targetHeight, bool covering = false);
    // The decoder module's picture is shrunk to fit maxSide x maxSide.
    bool LoadFromMemory(const BYTE* data, int size, int maxSide);
    void DeleteRendering();
    // Draws the prepared fitting into the rendering when it is the one width x height needs.
    bool DrawPrepared(int width, int height, const RECT& place);
    void WaitForPixels();
    // A turn replaced the picture: a prepared fitting must have expected it.
    void CountTurn();

    // The decode behind a LoadPrepared; null when the picture is complete.
    struct Behind;
    Behind* Pending;
};
