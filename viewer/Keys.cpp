// SPDX-License-Identifier: MIT
#include "viewer/Keys.h"

#include <algorithm>

#include "viewer/Actions.h"
#include "viewer/Application.h"
#include "viewer/Handlers.h"
#include "viewer/Help.h"
#include "viewer/Navigation.h"

namespace {

bool Quit(int) { return ExitClick(); }

// Beside Up, Down and Escape, the keys people press first in a photo viewer; the
// effects are those of the taps and drags that move the same way.
const KeyBinding kKeys[] = {
    {VK_RIGHT, "Right", Next, 39, "next photo"},
    {VK_DOWN, "Down", Next, 39, "next photo"},
    {VK_SPACE, "Space", Next, 39, "next photo"},
    {VK_NEXT, "Page Down", Next, 39, "next photo"},
    {VK_LEFT, "Left", Prev, 40, "previous photo"},
    {VK_UP, "Up", Prev, 40, "previous photo"},
    {VK_BACK, "BackSpace", Prev, 40, "previous photo"},
    {VK_PRIOR, "Page Up", Prev, 40, "previous photo"},
    {VK_HOME, "Home", First, 42, "first photo"},
    {VK_END, "End", Last, 41, "last photo"},
    {VK_ESCAPE, "Escape", Quit, 0, "quit"},
    {'Q', "q", Quit, 0, "quit"},
};

// A desktop user scrolls: one photo per wheel message, whatever its steps.
const WheelBinding kWheel[] = {
    {-1, "wheel towards you", Next, 39, "next photo"},
    {1, "wheel away from you", Prev, 40, "previous photo"},
};

// One line per meaning, in the order of its first key: the names of its keys.
template <typename Bindings>
void AddHelp(std::vector<HelpLine>& lines, const Bindings& bindings) {
    for (const auto& binding : bindings) {
        auto same = std::find_if(lines.begin(), lines.end(), [&](const HelpLine& line) { return line.text == binding.meaning; });
        if (same == lines.end())
            lines.push_back({binding.name, binding.meaning, ""});
        else
            same->name += std::string(", ") + binding.name;
    }
}

}  // namespace

std::span<const KeyBinding> KeyBindings() { return kKeys; }
std::span<const WheelBinding> WheelBindings() { return kWheel; }

std::vector<HelpLine> KeyHelp() {
    std::vector<HelpLine> lines, wheel;
    AddHelp(lines, kKeys);
    AddHelp(wheel, kWheel);
    lines.insert(lines.end(), wheel.begin(), wheel.end());
    return lines;
}

bool KeyActs(int key) {
    for (const KeyBinding& binding : kKeys)
        if (binding.key == key) return true;
    return false;
}

bool WindowKeyDown(cwWindow*, int key) {
    MainLog.Log(LOG_DEBUG, "WindowKeyDown %d", key);
    for (const KeyBinding& binding : kKeys)
        if (binding.key == key) return binding.action(binding.effect);
    return true;
}

bool WindowWheel(cwWindow*, int steps) {
    MainLog.Log(LOG_DEBUG, "WindowWheel %d", steps);
    int direction = steps > 0 ? 1 : steps < 0 ? -1 : 0;
    for (const WheelBinding& binding : kWheel)
        if (binding.direction == direction) return binding.action(binding.effect);
    return true;
}
