// SPDX-License-Identifier: MIT
// The help's rows: options, tap zones, drags, keys and environment variables. Each table
// lives beside what it describes; --help, the manual page and the README are made from it.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

struct HelpLine {
    std::string name;  // as the user types or sees it: "-h, --help", "top-left corner"
    std::string text;  // what it does, short enough for --help
    std::string more;  // further sentences for the manual page and the README
};

struct HelpSection {
    const char* key;    // names the section's block in the manual page and the README
    const char* title;  // --help's heading
    std::vector<HelpLine> lines;
};

// One line per meaning, in the order of its first binding, naming its bindings: rows of
// any table with a name and a meaning.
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

// In the order --help lists them.
std::vector<HelpSection> HelpSections();

// The sections of the tables beside the code they describe.
std::vector<HelpLine> OptionHelp();
std::vector<HelpLine> ZoneHelp();
std::vector<HelpLine> KeyHelp();
