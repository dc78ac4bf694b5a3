// SPDX-License-Identifier: MIT
// The settings tree: attributes, ownership and lookup by path.
#include "settings/cXMLNode.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"

namespace {

// The node is left on the heap for the caller to hand to AddChild; attributes are set in list
// order, which shows in renderings.
cXMLNode* Element(const char* name, std::vector<std::pair<const char*, const char*>> attributes = {}) {
    auto* element = new cXMLNode(cString(name));
    for (auto& [key, value] : attributes) element->SetAttribute(cString(key), cString(value));
    return element;
}

TEST(SplitPath, Parts) {
    struct Case {
        const char* path;
        std::vector<std::string> parts;
    } cases[] = {
        {"Config/Photos.Folder", {"Config", "Photos", "Folder"}},
        {"Config/SlideShow.TimeOut", {"Config", "SlideShow", "TimeOut"}},
        {"A/B", {"A", "B"}},
        {"Config.Folder", {"Config", "Folder"}},
        {"A/", {"A", ""}},
        {"A/B.c.d", {"A", "B", "c.d"}},
        {"A.b/C", {"A.b", "C"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        // SplitPath cuts at every '/', then splits only the last part at its first '.': "A/B.c.d"
        // ends in "c.d", "A.b/C" keeps its dot, and an empty path gives one empty part.
        cList& parts = cXMLNode::SplitPath(cString(c.path));
        std::vector<std::string> got;
        for (int i = 0; i < parts.GetCount(); ++i) got.push_back(parts.GetAt(i).GetText());
        EXPECT_EQ(c.parts, got) << c.path;
    }
}

TEST(GetValue, FollowsFirstMatchingChildren) {
    cXMLNode root(cString("Config"));
    root.SetAttribute(cString("Folder"), cString("root's own"));
    root.SetAttribute(cString("Config"), cString("same name"));
    root.AddChild(Element("Photos", {{"Folder", "/My Documents/Photos"}}));
    root.AddChild(Element("Photos", {{"Extra", "only in the second"}}));
    cXMLNode* show = Element("SlideShow", {{"TimeOut", "5"}, {"Empty", ""}});
    show->AddChild(Element("Deep", {{"Leaf", "found"}}));
    root.AddChild(show);
    struct Case {
        const char* path;
        const char* value;
    } cases[] = {
        {"Config/Photos.Folder", "/My Documents/Photos"},
        {"Config/SlideShow.TimeOut", "5"},
        {"Config/SlideShow/Deep.Leaf", "found"},
        {"Config.Folder", "root's own"},
        {"Config", "same name"},
        {"Config/Photos.Extra", ""},  // only the first Photos is searched
        {"Config/Missing.Folder", ""},
        {"Config/Photos.Missing", ""},
        {"Config/SlideShow.Empty", ""},
        {"Other/Photos.Folder", ""},
        {"config/Photos.Folder", ""},
        {"Config/photos.Folder", ""},
        {"", ""},
    };
    // Matching is case-sensitive, only the first child of a given name is followed, and a one-part
    // path reads the root's attribute of that name, so "Config" gives "same name"; every miss
    // gives an empty text, indistinguishable from an empty value.
    for (const Case& c : cases) EXPECT_STREQ(c.value, root.GetValue(cString(c.path)).GetText()) << c.path;
}

TEST(cXMLNode, AttributeSetAgainMovesToTheEnd) {
    cXMLNode node(cString("A"));
    node.SetAttribute(cString("a"), cString("1"));
    node.SetAttribute(cString("b"), cString("2"));
    // Setting a again drops its old entry and appends the new one, so b now renders first.
    node.SetAttribute(cString("a"), cString("3"));
    EXPECT_STREQ("<A b=\"2\" a=\"3\" />\n", node.ToString());
    EXPECT_STREQ("3", node.GetAttribute(cString("a")).GetText());
    // A missing attribute reads as an empty text, the same as one set to "".
    EXPECT_TRUE(node.GetAttribute(cString("c")).IsEmpty());
}

TEST(cXMLNode, RootDestroysEveryDescendantOnce) {
    // The whole tree is built and deleted inside the capture, so each destructor's trace lines are
    // collected.
    std::string log = CaptureLog(LOG_TRACE, [] {
        auto* root = new cXMLNode(cString("Config"));
        cXMLNode* photos = Element("Photos");
        photos->AddChild(Element("Inner"));
        photos->AddChild(Element("Inner"));
        root->AddChild(photos);
        root->AddChild(Element("SlideShow"));
        delete root;
    });
    // Each element writes "Destroyed" twice: its own line, then its object part's.
    std::map<std::string, int> destroyed;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        size_t end = line.find("]*TRACE*:Destroyed");
        // "[cXMLNode." is ten characters, so the text from there to "]" is the instance number;
        // each number's Destroyed lines are counted.
        if (line.rfind("[cXMLNode.", 0) == 0 && end != std::string::npos) ++destroyed[line.substr(10, end - 10)];
    }
    // Five elements: Config, Photos, the two Inner and SlideShow, each destroyed exactly once with
    // its two lines.
    EXPECT_EQ(5u, destroyed.size());
    for (auto& [number, count] : destroyed) EXPECT_EQ(2, count) << number;
    // The construction line quotes the element's name.
    EXPECT_NE(std::string::npos, log.find("*TRACE*:Constructed 'Inner'"));
}

}  // namespace
