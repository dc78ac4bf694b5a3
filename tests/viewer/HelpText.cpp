// SPDX-License-Identifier: MIT
// --help, the manual page and the README say the same: their tables of options, zones,
// drags, keys and environment variables are made from the program's own help tables.
// GLIMMERDECK_WRITE_HELP=1 rewrites the documents' blocks from the tables instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "viewer/Arguments.h"
#include "viewer/Usage.h"
#include "viewer/Help.h"

namespace {

// The options and environment sections are the ones whose names ReadmeBlock sets in backticks as
// code; the other sections' names go into the table as they are.
bool Named(const HelpSection& section) {
    return std::string(section.key) == "options" || std::string(section.key) == "environment";
}

// Joins the main text and its continuation into one sentence, so "Quit" with more "Same as Q"
// gives "Quit. Same as Q"; only the README table uses this, while the manual page puts the
// continuation on a line of its own.
std::string Sentence(const HelpLine& line) { return line.more.empty() ? line.text : line.text + ". " + line.more; }

// Roff: a '-' that starts a word is a minus (an option), a backslash is printed as one,
// and no line starts with a control character.
std::string Roff(const std::string& text) {
    std::string out;
    // Only a '-' at the start or after a space, '-', quote or comma is escaped, so "--help"
    // becomes "\-\-help" while the hyphen in "full-screen" stays as typed.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '\'' ||
                              text[i - 1] == ','))
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string ManBlock(const HelpSection& section) {
    std::string out;
    for (const HelpLine& line : section.lines) {
        // Each row becomes a .TP paragraph with the bold name as its tag; when a continuation
        // follows, the text gets a closing period here and the continuation goes on the next line.
        out += ".TP\n.B " + Roff(line.name) + "\n" + Roff(line.text) + (line.more.empty() ? "\n" : ".\n");
        if (!line.more.empty()) out += Roff(line.more) + "\n";
    }
    return out;
}

std::string Cell(const std::string& text) {
    std::string out;
    // A '|' would end the table cell early and a '<' could be read as HTML, so both are escaped;
    // every other character is copied.
    for (char c : text) out += c == '|' ? std::string("\\|") : c == '<' ? std::string("&lt;") : std::string(1, c);
    return out;
}

std::string ReadmeBlock(const HelpSection& section) {
    // heads.at throws std::out_of_range for a key missing from this map, so each new help section
    // needs a column head here first.
    static const std::map<std::string, std::string> heads = {
        {"options", "Option"}, {"zones", "Tap"}, {"drags", "Drag"}, {"keys", "Keys"}, {"zoom", "Gesture"}, {"chooser", "Keys"}, {"environment", "Variable"}};
    std::string out = "| " + heads.at(section.key) + " | What it does |\n|---|---|\n";
    for (const HelpLine& line : section.lines) {
        std::string name = Named(section) ? "`" + line.name + "`" : line.name;
        out += "| " + Cell(name) + " | " + Cell(Sentence(line)) + " |\n";
    }
    return out;
}

// A file that cannot be opened reads as an empty string, which the test below rejects with the
// document's path.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// begin and end make a document's marker lines for one section key, and block makes the text that
// belongs between them.
struct Document {
    std::string path;
    std::string (*begin)(const std::string& key);
    std::string (*end)(const std::string& key);
    std::string (*block)(const HelpSection& section);
};

const Document kDocuments[] = {
    {GLIMMERDECK_SOURCE_DIR "/viewer/data/glimmerdeck.1", [](const std::string& key) { return ".\\\" begin " + key + "\n"; },
     [](const std::string& key) { return ".\\\" end " + key + "\n"; }, ManBlock},
    {GLIMMERDECK_SOURCE_DIR "/README.md", [](const std::string& key) { return "<!-- begin " + key + " -->\n"; },
     [](const std::string& key) { return "<!-- end " + key + " -->\n"; }, ReadmeBlock},
};

TEST(HelpText, TheDocumentsBlocksAreMadeFromTheHelpTables) {
    bool write = std::getenv("GLIMMERDECK_WRITE_HELP") != nullptr;
    for (const Document& document : kDocuments) {
        std::string text = ReadFile(document.path);
        ASSERT_FALSE(text.empty()) << document.path;
        for (const HelpSection& section : HelpSections()) {
            std::string begin = document.begin(section.key), end = document.end(section.key);
            size_t from = text.find(begin), to = text.find(end);
            ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to)
                << document.path << " has no block " << section.key;
            // The span compared or replaced starts after the begin marker and stops before the end
            // marker, so both markers stay in the file.
            from += begin.size();
            std::string made = document.block(section);
            if (write) {
                // The text is searched again for each section, so the lengths changed by earlier
                // replacements do not move the later markers out of place.
                text.replace(from, to - from, made);
                continue;
            }
            EXPECT_EQ(made, text.substr(from, to - from))
                << document.path << "'s block " << section.key
                << " is not what the help tables make: GLIMMERDECK_WRITE_HELP=1 build/bin/viewer_tests "
                   "--gtest_filter='HelpText.*' rewrites it";
        }
        // The document is written once, after all of its sections have been replaced.
        if (write) std::ofstream(document.path) << text;
    }
}

TEST(HelpText, UsageListsEveryRowAndFitsATerminal) {
    std::string usage = UsageText();
    for (const HelpSection& section : HelpSections()) {
        EXPECT_NE(std::string::npos, usage.find(std::string("\n") + section.title + ":\n")) << section.title;
        for (const HelpLine& line : section.lines) {
            EXPECT_NE(std::string::npos, usage.find("  " + line.name)) << line.name;
            // the first words of the text, which a wrap may have broken later
            EXPECT_NE(std::string::npos, usage.find(line.text.substr(0, line.text.find(' ', 20)))) << line.text;
        }
    }
    std::istringstream lines(usage);
    // Each line of the usage text must fit in 79 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

}  // namespace
