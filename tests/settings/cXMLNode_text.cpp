// SPDX-License-Identifier: MIT
// The settings document as text: rendering, parsing and parse errors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "settings/cXMLNode.h"

namespace {

// The rendering of what ParseDocument reads from text, or "null".
std::string Reparsed(const std::string& text) {
    // The parsed tree is held by a unique_ptr, so it is deleted when the function returns;
    // rendering it to a std::string lets a failed parse and a successful one be compared the same
    // way.
    std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
    return document ? document->ToString() : "null";
}

TEST(ToText, RendersIndentedElements) {
    cXMLNode root(cString("Config"));
    // An element with no children and no attributes renders as one self-closing tag followed by a
    // line end.
    EXPECT_STREQ("<Config />\n", root.ToString());
    auto* photos = new cXMLNode(cString("Photos"));
    photos->SetAttribute(cString("Folder"), cString("/My Documents/Photos"));
    // The child is allocated with new and never deleted here: once added, the root's tree is
    // expected to own it.
    root.AddChild(photos);
    // Each nesting level adds one space of indent: Config is at level 0 and Photos at level 1.
    EXPECT_STREQ("<Config>\n <Photos Folder=\"/My Documents/Photos\" />\n</Config>\n", root.ToString());
    // ToText takes the indent: at 2 the line starts with two spaces, where the same element inside
    // the root got one.
    EXPECT_STREQ("  <Photos Folder=\"/My Documents/Photos\" />\n", photos->ToText(2).GetText());
    // ToText also leaves its result in the node's Text member, so the rendering can be read there
    // after the call.
    EXPECT_STREQ("  <Photos Folder=\"/My Documents/Photos\" />\n", photos->Text.GetText());
}

TEST(ToText, RoundTripKeepsNamesValuesAndOrder) {
    cXMLNode root(cString("Config"));
    root.SetAttribute(cString("version"), cString("2"));
    // Photos appears twice, so the round trip must keep sibling elements of the same name, and
    // their order.
    for (const char* name : {"Photos", "SlideShow", "Photos"}) {
        auto* child = new cXMLNode(cString(name));
        child->SetAttribute(cString("Folder"), cString("a folder with spaces"));
        // The value mixes quotes, angle brackets, a bare & and an already written entity, so
        // writing must escape each one and reading must undo exactly that.
        child->SetAttribute(cString("Mixed"), cString("x=\"1\" <tag> & &amp; caf\xC3\xA9"));
        auto* grandchild = new cXMLNode(cString("Inner"));
        // An empty value must survive too; it renders as an attribute with nothing between the
        // quotes.
        grandchild->SetAttribute(cString("Empty"), cString(""));
        child->AddChild(grandchild);
        root.AddChild(child);
    }
    std::string text = root.ToString();
    // Rendering what was read back gives the same text, so escaping on output and decoding on
    // input undo each other.
    EXPECT_EQ(text, Reparsed(text));
    std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
    ASSERT_TRUE(document);
    // In a path, '/' steps into a child element and '.' names an attribute; the "&amp;" in the
    // value comes back as those five characters, not as a bare &.
    EXPECT_STREQ("x=\"1\" <tag> & &amp; caf\xC3\xA9", document->GetValue(cString("Config/Photos.Mixed")).GetText());
}

TEST(ToText, SpecialCharactersAreWrittenAsEntities) {
    cXMLNode node(cString("A"));
    node.SetAttribute(cString("plain"), cString("C:/a b/it's caf\xC3\xA9"));
    node.SetAttribute(cString("special"), cString("\"<&>\""));
    // Only the quote, <, & and > become entities; spaces, slashes, apostrophes and bytes above 127
    // are written as they are.
    EXPECT_STREQ("<A plain=\"C:/a b/it's caf\xC3\xA9\" special=\"&quot;&lt;&amp;&gt;&quot;\" />\n", node.ToString());
}

// A folder name may hold line ends and tabs: written raw they would put a line of the
// name's choosing into the file.
TEST(ToText, LineEndsAndTabsInValuesStayOnTheirLine) {
    cXMLNode config(cString("Config"));
    auto* photos = new cXMLNode(cString("Photos"));
    const char* folder = "/x\n* * * * * root touch pwned\r\n\tend&#10;";
    photos->SetAttribute(cString("Folder"), cString(folder));
    config.AddChild(photos);
    std::string text = config.ToString();
    // Line feed, carriage return and tab become &#10;, &#13; and &#9;; the literal text "&#10;"
    // has its & escaped to &amp; so that it reads back as text and not as a line end.
    EXPECT_EQ("<Config>\n <Photos Folder=\"/x&#10;* * * * * root touch pwned&#13;&#10;&#9;end&amp;#10;\" />\n</Config>\n", text);
    std::unique_ptr<cXMLNode> read(cXMLNode::ParseDocument(cString(text.c_str())));
    ASSERT_TRUE(read);
    // Reading decodes each reference, so the value matches the original byte for byte.
    EXPECT_STREQ(folder, read->GetValue(cString("Config/Photos.Folder")).GetText());
}

// An element with 200,000 attributes, some set twice: each attribute read costs the same
// as the first, so this finishes at once instead of after minutes.
TEST(Parse, ManyAttributesReadInOnePass) {
    const int count = 200000;
    std::string text = "<A";
    for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // Setting a0 again replaces its value and moves it to the end, so the count stays at 200000
    // and a1 becomes the first key.
    text += " a0=\"again\" />";
    std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
    ASSERT_TRUE(document);
    // The repeated a0 adds no second entry.
    EXPECT_EQ(count, document->Attributes.GetCount());
    EXPECT_STREQ("a1", document->Attributes.GetKeyAt(0).GetText());
    EXPECT_STREQ("again", document->GetAttribute(cString("a0")).GetText());
    EXPECT_STREQ("199999", document->GetAttribute(cString("a199999")).GetText());
}

TEST(Parse, DocumentsTable) {
    // Reading the table: a text with no element gives null without logging; only &lt;, &gt;,
    // &amp;, &quot; and &#10;, &#13;, &#9; are decoded, so &copy;, &#32;, &#xA; and a lone & are
    // kept as text and written back with &amp;. A declaration or comment is read as an element
    // named ?xml or !-- and then fails for lack of an end tag.
    struct Case {
        const char* name;
        std::string text;
        std::string rendered;
        // Null means nothing may be logged at LOG_ERROR for that case.
        const char* error;  // the logged message, when parsing fails
    } cases[] = {
        {"open and close", "<A></A>", "<A />\n", nullptr},
        {"text between tags ignored", "<A>some words</A>", "<A />\n", nullptr},
        {"two attributes, no space before /", "<A a=\"1\" b=\"2\"/>", "<A a=\"1\" b=\"2\" />\n", nullptr},
        {"first of two top-level elements", "<A /><B />", "<A />\n", nullptr},
        {"any line ends", "<A>\r\n\t<B x=\"1\" />\r\n</A>\r\n", "<A>\n <B x=\"1\" />\n</A>\n", nullptr},
        {"empty element of the same name inside", "<A><A /></A>", "<A>\n <A />\n</A>\n", nullptr},
        {"entities decoded", "<A v=\"&lt;&gt;&amp;&quot; &amp;lt; &copy; &\" />",
         "<A v=\"&lt;&gt;&amp;&quot; &amp;lt; &amp;copy; &amp;\" />\n", nullptr},
        {"line ends and tabs decoded", "<A v=\"&#10;&#13;&#9;&#32;&#xA;\" />",
         "<A v=\"&#10;&#13;&#9;&amp;#32;&amp;#xA;\" />\n", nullptr},
        {"raw line ends in a value", "<A v=\"a\nb\" />", "<A v=\"a&#10;b\" />\n", nullptr},
        {"empty", "", "null", nullptr},
        {"no element", "just words", "null", nullptr},
        {"no >", "<A", "null", "Parse error in No > found"},
        {"no closing tag", "<A><B /></a>", "null", "Parse error in No end node found for A"},
        {"nested same name", "<A><A></A></A>", "null", "Parse error in No end node found for A"},
        {"declaration", "<?xml version=\"1.0\"?><A />", "null", "Parse error in No end node found for ?xml"},
        {"comment", "<!-- note --><A />", "null", "Parse error in No end node found for !--"},
        // Names that would be written as another element's tag.
        {"element named /", "</ ></><//>", "null", "Parse error in Bad element name /"},
        {"name ending in /", "<A/ x=\"1\"><B /></A/>", "null", "Parse error in Bad element name A/"},
        {"empty element named A/", "<B><A/ /></B>", "null", "Parse error in Bad element name A/"},
        {"name with / inside", "<a/b><c /></a/b>", "<a/b>\n <c />\n</a/b>\n", nullptr},
    };
    for (const Case& c : cases) {
        std::string rendered;
        // The parse runs inside CaptureLog, so every error it logs is collected in log.
        std::string log = CaptureLog(LOG_ERROR, [&] { rendered = Reparsed(c.text); });
        EXPECT_EQ(c.rendered, rendered) << c.name;
        if (c.error) {
            // The search includes the level tag before the message and the line end after it, so
            // the logged message must be exactly the expected one, not merely start with it.
            EXPECT_NE(std::string::npos, log.find(std::string("]*ERROR*:") + c.error + "\n")) << c.name << ": " << log;
        } else {
            // Both successful parses and the null results without an error must leave the error
            // log empty.
            EXPECT_EQ("", log) << c.name;
        }
    }
}

TEST(Parse, NestingTooDeepFailsCleanly) {
    // Forty thousand nested elements, each with a name of its own: reading them one level
    // per call would run out of stack.
    auto nested = [](int depth) {
        std::string text;
        // Every level has its own name, e0, e1 and so on, so no inner end tag can close an outer
        // element by name.
        for (int i = 0; i < depth; ++i) text += "<e" + std::to_string(i) + ">";
        for (int i = depth - 1; i >= 0; --i) text += "</e" + std::to_string(i) + ">";
        return text;
    };
    std::string rendered;
    std::string log = CaptureLog(LOG_ERROR, [&] { rendered = Reparsed(nested(40000)); });
    EXPECT_EQ("null", rendered);
    // e0 to e999 are the first thousand levels; the limit is crossed at e1000, the 1001st, and the
    // message names it.
    EXPECT_NE(std::string::npos, log.find("]*ERROR*:Parse error in Nesting too deep at e1000\n")) << log.substr(0, 200);
    // A thousand levels still read; the count starts again for the next document.
    std::unique_ptr<cXMLNode> deep(cXMLNode::ParseDocument(cString(nested(1000).c_str())));
    EXPECT_TRUE(deep);
}

TEST(Parse, FailureKeepsWhatWasRead) {
    cXMLNode root(cString("Root"));
    std::string text = "<A /><B><C /></D>";
    // Parse reads a run of elements into root as its children; A and B are added before the end
    // tag </D> fails to close B.
    EXPECT_FALSE(root.Parse(text.data()));
    // Both elements read before the failure stay in the tree, B among them even though its end tag
    // was wrong.
    ASSERT_EQ(2, root.Children.GetCount());
    EXPECT_STREQ("B", root.Children.GetAt(1)->Name.GetText());
    // A null text counts as success with nothing to add.
    EXPECT_TRUE(root.Parse(nullptr));
}

TEST(ParseAttributes, EqualsAtTheEndReadsNothingBeyond) {
    // Exact-size buffers: reading one byte past them is caught by the address sanitizer.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"x=", "<Temp />\n"},
        {"x=\"", "<Temp />\n"},
        {"a=\"1\" x=", "<Temp a=\"1\" />\n"},
        {"a=\"1\" x=\"", "<Temp a=\"1\" />\n"},
        {"  a=\"1\"   b=\"2\"  ", "<Temp a=\"1\" b=\"2\" />\n"},
        {"a=\"unterminated", "<Temp />\n"},
        {"novalue", "<Temp />\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<char[]> text(new char[std::strlen(c.text) + 1]);
        std::strcpy(text.get(), c.text);
        cXMLNode node(cString("Temp"));
        // Only complete key="value" pairs are kept: a key with no '=', an '=' at the very end, or
        // a value with no closing quote is dropped, and extra spaces between pairs are skipped.
        node.ParseAttributes(text.get());
        EXPECT_STREQ(c.expected, node.ToString()) << c.text;
    }
    // In a document, such a tag must not take its value from the next tag.
    cXMLNode root(cString("Root"));
    // Here x= is followed by "/>": the value must not be taken from the quote in B's c="d", so A
    // ends up with no attributes and B keeps its own.
    std::string text = "<A x=/><B c=\"d\" />";
    // A dangling x= is not an error: the whole document still parses.
    EXPECT_TRUE(root.Parse(text.data()));
    EXPECT_STREQ("<Root>\n <A />\n <B c=\"d\" />\n</Root>\n", root.ToString());
}

TEST(Parse, DamagedDocumentsFailCleanlyOrRoundTrip) {
    // The settings file may be edited by hand: cut, spliced and stray markup characters.
    const std::string good =
        "<Config a=\"1\">\n <Photos Folder=\"/a b/&amp;\" />\n <SlideShow TimeOut=\"5\"/>\n</Config>\n";
    // Characters that carry meaning in the markup, plus a space; sizeof minus one leaves out the
    // terminating NUL.
    const char markup[] = "<>/=\"& ";
    // A fixed seed gives the same edits on every run, so a failing text can be reproduced.
    std::mt19937 random(42);
    for (int round = 0; round < 3000; ++round) {
        std::string text = good;
        for (int edit = 0; edit < 1 + static_cast<int>(random() % 3); ++edit) {
            // at may equal the text's size, which inserts at the very end or truncates nothing.
            size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
                case 0: text.insert(at, 1, markup[random() % (sizeof markup - 1)]); break;
                // Erases up to three characters; at the end of the text it erases none.
                case 1: text.erase(at, random() % 4); break;
                default: text = text.substr(0, at); break;
            }
        }
        std::unique_ptr<cXMLNode> document(cXMLNode::ParseDocument(cString(text.c_str())));
        // A text that fails to parse is fine; only what did parse is checked.
        if (!document) continue;
        // Whatever was read renders into a text that reads back the same.
        std::string rendered = document->ToString();
        // Whatever was read must render to text that reads back and renders identically.
        EXPECT_EQ(rendered, Reparsed(rendered)) << text;
    }
}

}  // namespace
