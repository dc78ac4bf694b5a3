// SPDX-License-Identifier: MIT
// A closer look at a photo the decoder module shrank for the screen: the whole photo
// decoded once more at its own size, on a piece of background work, turned like the
// picture shown. One is held at a time; it goes when the view fits again.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/background.h"
#include "platform/windows.h"

class PhotoWhole {
public:
    PhotoWhole() = default;
    PhotoWhole(const PhotoWhole&) = delete;
    PhotoWhole& operator=(const PhotoWhole&) = delete;
    ~PhotoWhole();

    // Starts decoding path, shown as a picture of pictureWidth x pictureHeight (turned a
    // quarter counter-clockwise from upright when turned). False when it cannot start, or
    // while a decode let go by Drop still runs.
    bool Start(const std::string& path, int pictureWidth, int pictureHeight, bool turned);
    // Call on the windows' thread now and then: makes the bitmap the work asked for. True
    // once the photo's size is known and it is larger than the picture.
    bool Serve();
    // The decode ended; Ready when every row arrived.
    bool Ended() const { return !work_ || (shared_ && shared_->done.load()); }
    bool Ready() const { return Ended() && Bitmap && shared_ && shared_->ok.load(); }
    // Waits for the photo's size (false: none finer than the picture), or for the end.
    bool WaitForSize();
    void Wait();
    // Stops any decode and frees the picture.
    void Drop();

    // The photo as shown, Width x Height, once Serve said so.
    HBITMAP Bitmap = nullptr;
    int Width = 0, Height = 0;

private:
    // What the worker and the windows' thread share; lives until the work is joined.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        int uprightWidth = 0, uprightHeight = 0;  // the photo's, from the decoder
        BYTE* bits = nullptr;                      // the answer: where the shown rows go
        size_t stride = 0;
        bool refused = false;
        int keepWidth = 0, keepHeight = 0;  // the upright part kept, cut like the picture
        bool turned = false;
        std::atomic<bool> done{false}, ok{false};
        const std::atomic<bool>* stop = nullptr;
    };
    void Serve(Shared& shared);
    // Joins the pieces let go by Drop that have ended.
    void JoinRetired();

    BackgroundWork work_ = 0;
    std::shared_ptr<Shared> shared_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool turned_ = false;
    std::vector<std::pair<BackgroundWork, std::shared_ptr<Shared>>> retired_;
};
