// SPDX-License-Identifier: MIT
#include "viewer/Keys.h"

#include "pictures/Transitions.h"
#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Help.h"
#include "viewer/Navigation.h"

namespace {

// Ignores the effect; the int parameter only matches the action type that it shares with the
// moves. KeyDoes tells a quit by comparing the pointer with this function, so every quitting
// binding must use it.
bool Quit(int) { return ExitClick(); }

// Zooms about the control's centre: a 480x640 control zooms by 1.25 about (240, 320). ZoomOut uses
// 1/1.25 = 0.8, so one press of each brings back the earlier zoom.
bool ZoomIn(int) {
    MainImage.ZoomBy(kZoomStep, MainImage.GetWidth() / 2, MainImage.GetHeight() / 2);
    return true;
}
bool ZoomOut(int) {
    MainImage.ZoomBy(1 / kZoomStep, MainImage.GetWidth() / 2, MainImage.GetHeight() / 2);
    return true;
}
bool ZoomFit(int) {
    MainImage.ZoomFit();
    return true;
}
bool ZoomOneToOne(int) {
    MainImage.ZoomOneToOne();
    return true;
}

// While zoomed the arrows look further that way: the photo moves the other way, an
// eighth of the screen a press.
struct PanKey {
    // The sign of dx and dy is the way the photo moves, opposite to the arrow. WindowKeyDown
    // multiplies it by an eighth of the control's size: Left on a 480-wide control moves the photo
    // 1*480/8 = 60 pixels.
    int key;
    int dx, dy;
};
const PanKey kPanKeys[] = {{VK_LEFT, 1, 0}, {VK_RIGHT, -1, 0}, {VK_UP, 0, 1}, {VK_DOWN, 0, -1}};

// Beside Up, Down and Escape, the keys people press first in a photo viewer; the
// effects are those of the taps and drags that move the same way.
const KeyBinding kKeys[] = {
    {VK_RIGHT, "Right", Next, kPushLeft, "next photo"},
    {VK_DOWN, "Down", Next, kPushLeft, "next photo"},
    {VK_SPACE, "Space", Next, kPushLeft, "next photo"},
    {VK_NEXT, "Page Down", Next, kPushLeft, "next photo"},
    {VK_LEFT, "Left", Prev, kPushRight, "previous photo"},
    {VK_UP, "Up", Prev, kPushRight, "previous photo"},
    {VK_BACK, "BackSpace", Prev, kPushRight, "previous photo"},
    {VK_PRIOR, "Page Up", Prev, kPushRight, "previous photo"},
    {VK_HOME, "Home", First, kPushDown, "first photo"},
    {VK_END, "End", Last, kPushUp, "last photo"},
    {VK_ESCAPE, "Escape", Quit, 0, "quit"},
    {'Q', "q", Quit, 0, "quit"},
    {VK_OEM_PLUS, "+, =", ZoomIn, 0, "zoom in"},
    {VK_ADD, "keypad +", ZoomIn, 0, "zoom in"},
    {VK_OEM_MINUS, "-", ZoomOut, 0, "zoom out"},
    {VK_SUBTRACT, "keypad -", ZoomOut, 0, "zoom out"},
    {'0', "0", ZoomFit, 0, "fit the photo to the screen"},
    {'1', "1", ZoomOneToOne, 0, "the photo's own pixels, 1:1"},
};

// A desktop user scrolls: one photo per wheel message, whatever its steps.
const WheelBinding kWheel[] = {
    {-1, "wheel towards you", Next, kPushLeft, "next photo"},
    {1, "wheel away from you", Prev, kPushRight, "previous photo"},
};

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kKeys; }
std::span<const WheelBinding> WheelBindings() { return kWheel; }

// Keys and wheel are merged separately, and the wheel rows are appended after them. So "wheel
// towards you" gets its own row instead of joining "Right, Down, Space, Page Down" under "next
// photo".
std::vector<HelpLine> KeyHelp() {
    std::vector<HelpLine> lines, wheel;
    AddHelp(lines, kKeys);
    AddHelp(wheel, kWheel);
    lines.insert(lines.end(), wheel.begin(), wheel.end());
    return lines;
}

// Looks only at the table, whatever the zoom: arrows count although they pan while zoomed.
bool KeyActs(int key) {
    for (const KeyBinding& binding : kKeys)
        if (binding.key == key) return true;
    return false;
}

// Judges by the table alone and ignores panning. The first matching binding decides, by its
// function pointer: Home maps to First and gives Move, '0' maps to ZoomFit and gives Other.
KeyOutcome KeyDoes(int key) {
    for (const KeyBinding& binding : kKeys) {
        if (binding.key != key) continue;
        if (binding.action == Quit) return KeyOutcome::End;
        for (bool (*move)(int) : {Next, Prev, First, Last})
            if (binding.action == move) return KeyOutcome::Move;
        return KeyOutcome::Other;
    }
    return KeyOutcome::Nothing;
}

bool WindowKeyDown(cwWindow*, int key) {
    MainLog.Log(LOG_DEBUG, "WindowKeyDown %d", key);
    // Panning is checked before the table, so while zoomed Right pans by -width/8 instead of
    // calling Next.
    if (MainImage.IsZoomed())
        for (const PanKey& pan : kPanKeys)
            if (pan.key == key) {
                MainImage.ZoomPan(pan.dx * MainImage.GetWidth() / 8, pan.dy * MainImage.GetHeight() / 8);
                return true;
            }
    for (const KeyBinding& binding : kKeys)
        if (binding.key == key) return binding.action(binding.effect);
    // Unknown keys count as handled and do nothing.
    return true;
}

bool WindowWheel(cwWindow*, int steps) {
    MainLog.Log(LOG_DEBUG, "WindowWheel %d", steps);
    // Only the sign counts: steps of 3 give 1 and call Prev once. Steps of 0 match no binding and
    // fall through to true.
    int direction = steps > 0 ? 1 : steps < 0 ? -1 : 0;
    for (const WheelBinding& binding : kWheel)
        if (binding.direction == direction) return binding.action(binding.effect);
    return true;
}
