// SPDX-License-Identifier: MIT
#include "pictures/Transitions.h"

#include "pictures/TransitionShapes.h"

#include <cstdint>

namespace {

struct Player {
    HDC target;
    HDC picture;
    HDC backBuffer;
    DWORD error;
    DWORD start;    // the clock when the effect began
    int64_t due;    // milliseconds from start at which the current pause ends
    bool drawn;     // the target was written since the snapshot was taken
    TransitionGiveWay giveWay;
    void* context;
    bool cut;       // the effect gave way before its last frame
};

bool GiveWay(Player& player) {
    if (player.giveWay && player.giveWay(player.context)) player.cut = true;
    return player.cut;
}

// Each pause ends when the effect's pauses so far add up to, counted from the start:
// the copies and presenting them come out of the pause instead of adding to it, so the
// effect lasts what its pauses say however fast the display is. A frame that overran
// still pauses (for 0 ms), which shows it.
void Pace(Player& player, int delay) {
    player.due += delay;
    int64_t elapsed = static_cast<DWORD>(GetTickCount() - player.start);
    Sleep(static_cast<DWORD>(player.due > elapsed ? player.due - elapsed : 0));
}

// Read before the clean-up calls can change it; a failure is never reported as 0.
DWORD CopyError() {
    DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? ERROR_INVALID_HANDLE : error;
}

bool PlayStep(void* context, const TransitionStep& step) {
    auto* player = static_cast<Player*>(context);
    if (step.kind == TransitionStep::Pause) {
        if (GiveWay(*player)) return false;
        Pace(*player, step.delay);
        return true;
    }
    // Copying the snapshot back to where it was taken, before anything else was drawn,
    // changes no pixel (the pushes' first frame): skipped, so nothing is presented for it.
    if (step.fromBackBuffer && !player->drawn && step.x == step.xSource && step.y == step.ySource) return true;
    player->drawn = true;
    HDC source = step.fromBackBuffer ? player->backBuffer : player->picture;
    if (BitBlt(player->target, step.x, step.y, step.width, step.height, source, step.xSource, step.ySource, SRCCOPY))
        return true;
    player->error = CopyError();
    return false;
}

// Stops the plan at the first copy from the old screen contents.
bool FindBackBufferCopy(void* context, const TransitionStep& step) {
    if (step.kind != TransitionStep::Copy || !step.fromBackBuffer) return true;
    *static_cast<bool*>(context) = true;
    return false;
}

bool ReadsBackBuffer(int width, int height, int effect) {
    bool reads = false;
    PlanTransition(width, height, effect, FindBackBufferCopy, &reads);
    return reads;
}

// The final frame at once, shown before the caller goes on to what it gave way to.
int ShowFinalFrame(HDC target, HDC picture, int width, int height) {
    if (!BitBlt(target, 0, 0, width, height, picture, 0, 0, SRCCOPY)) return static_cast<int>(CopyError());
    Sleep(0);
    return 0;
}

}  // namespace

bool PlanTransition(int width, int height, int effect, TransitionSink sink, void* context) {
    int e = effect < 45 ? effect : effect % 45;
    if (width < 50 || height < 50 || e < 1 || e > 44) e = 0;
    StepWriter out(width, height, sink, context);
    PlayEffectShape(e, out);
    out.Copy(0, 0, width, height, 0, 0);
    return out.Ok();
}

int PlayTransition(HDC target, HDC picture, int width, int height, int effect, TransitionGiveWay giveWay,
                   void* context) {
    Player player{target, picture, nullptr, ERROR_SUCCESS, GetTickCount(), 0, false, giveWay, context, false};
    if (GiveWay(player)) return ShowFinalFrame(target, picture, width, height);
    // Only effects that move the old picture out need a copy of it; for the rest,
    // a full-screen snapshot would cost time and memory and change nothing shown.
    HBITMAP snapshot = nullptr;
    HGDIOBJ previous = nullptr;
    if (ReadsBackBuffer(width, height, effect)) {
        player.backBuffer = CreateCompatibleDC(target);
        snapshot = CreateCompatibleBitmap(target, width, height);
        previous = SelectObject(player.backBuffer, snapshot);
        BitBlt(player.backBuffer, 0, 0, width, height, target, 0, 0, SRCCOPY);
    }

    bool played = PlanTransition(width, height, effect, PlayStep, &player);

    if (previous) SelectObject(player.backBuffer, previous);
    if (player.backBuffer) DeleteDC(player.backBuffer);
    if (snapshot) DeleteObject(snapshot);
    if (player.cut) return ShowFinalFrame(target, picture, width, height);
    return played ? 0 : static_cast<int>(player.error);
}
