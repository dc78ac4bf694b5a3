// SPDX-License-Identifier: MIT
// Strings: exact growth, copies and comparisons.
#include "foundation/cString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the buffer from capacity '#' characters and then assigns the shorter text, which leaves a
// string whose capacity is larger than its length; WithCapacity("abc", 40) has length 3 and
// capacity 40.
cString WithCapacity(const char* text, int capacity) {
    cString result(std::string(capacity, '#').c_str());
    result = text;
    return result;
}

TEST(cString, Construction) {
    struct Case {
        const char* name;
        cString value;
        int length;
        int capacity;
    } cases[] = {
        {"empty", cString(), 0, 15},
        {"empty text", cString(""), 0, 0},
        {"null text", cString(static_cast<const char*>(nullptr)), 0, 15},
        {"text", cString("abc"), 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.length, c.value.GetLength()) << c.name;
        EXPECT_EQ(c.capacity, c.value.GetCapacity()) << c.name;
        EXPECT_NE(nullptr, c.value.GetText()) << c.name;
    }
    // A null text and the default constructor give equal strings.
    EXPECT_TRUE(cString(static_cast<const char*>(nullptr)) == cString());
}

TEST(cString, CopyTakesLengthNotCapacity) {
    cString wide = WithCapacity("abc", 40);
    ASSERT_EQ(40, wide.GetCapacity());
    cString copy(wide);
    // The copy constructor sizes the new buffer to the source's length (3), not to its capacity
    // (40).
    EXPECT_EQ(3, copy.GetCapacity());
    EXPECT_STREQ("abc", copy.GetText());
}

TEST(cString, AssignmentGrowsOnlyByCapacity) {
    cString source = WithCapacity("abc", 40);
    cString small;
    // Assigning into a smaller buffer grows the target to the source's capacity (40), not to its
    // length.
    small = source;
    EXPECT_EQ(40, small.GetCapacity());
    EXPECT_STREQ("abc", small.GetText());

    cString large = WithCapacity("", 50);
    const char* buffer = large.GetText();
    large = source;
    EXPECT_EQ(50, large.GetCapacity());
    // A target that already holds 50 keeps its buffer and its capacity, and only its length
    // changes.
    EXPECT_EQ(buffer, large.GetText());
    EXPECT_EQ(3, large.GetLength());

    const cString& alias = large;
    // Assigning a string to itself through a reference keeps both its text and its capacity.
    large = alias;
    EXPECT_STREQ("abc", large.GetText());
    EXPECT_EQ(50, large.GetCapacity());
}

TEST(cString, AppendingGrowsExactly) {
    cString text;
    text += cString("abc");
    // "abc" fits in the default 15, so appending it does not grow the buffer.
    EXPECT_EQ(15, text.GetCapacity());
    text += cString("01234567890123456789");
    // Appending 20 characters to 3 gives 23, and the new buffer is exactly 23.
    EXPECT_EQ(23, text.GetCapacity());
    EXPECT_STREQ("abc01234567890123456789", text.GetText());
    text += cString("");
    EXPECT_STREQ("abc01234567890123456789", text.GetText());
    EXPECT_EQ(23, text.GetLength());

    cString joined = cString("ab") + cString("cd");
    EXPECT_STREQ("abcd", joined.GetText());
    EXPECT_EQ(4, joined.GetCapacity());
    // The result of + is sized to the joined length, whatever the operands' capacities.
    EXPECT_EQ(2, (cString("") + cString("xy")).GetCapacity());
}

TEST(cString, EndsWith) {
    struct Case {
        const char* text;
        const char* suffix;
        bool ignoreCase;
        bool expected;
    } cases[] = {
        {"IMG_0001.jpg", ".JPG", true, true},
        {"IMG_0001.jpg", ".JPG", false, false},
        {"IMG_0001.JPG", ".JPG", false, true},
        {"JPG", ".JPG", true, false},
        {"", ".JPG", true, false},
        {"anything", "", false, true},
        {"", "", true, true},
        {"a.JPG.txt", ".JPG", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, cString(c.text).EndsWith(cString(c.suffix), c.ignoreCase))
            << c.text << " " << c.suffix << " " << c.ignoreCase;
    }
}

TEST(cString, Equality) {
    EXPECT_TRUE(cString("Photos") == cString("Photos"));
    EXPECT_TRUE(cString("Photos") != cString("photos"));
    EXPECT_TRUE(cString("Photo") != cString("Photos"));
    EXPECT_TRUE(cString("") == cString());
    // Equal texts compare equal whatever the buffers' sizes.
    EXPECT_TRUE(WithCapacity("abc", 40) == cString("abc"));
}

}  // namespace
