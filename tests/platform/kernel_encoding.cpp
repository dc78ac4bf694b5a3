// SPDX-License-Identifier: MIT
// Text conversion between UTF-8 names and UTF-16.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/windows.h"

namespace {

std::u16string ToWide(const std::string& bytes) {
    // The explicit byte count makes a zero byte convert like any other rather than end the input,
    // which the all-byte round trips below depend on; passing -1 would stop at the first zero and
    // count a terminator. The first call, with no buffer, only measures.
    int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string wide(needed, u'\0');
    // Empty input and a failed conversion both measure 0. The string then stays empty and the
    // second call is skipped, since a zero length is refused.
    if (needed > 0) {
        // EXPECT rather than ASSERT, because a googletest ASSERT can only be used in a function
        // returning void.
        EXPECT_EQ(needed,
                  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), needed));
    }
    return wide;
}

std::string ToNarrow(const std::u16string& wide) {
    // CP_ACP converts as UTF-8 here, as the table below shows, so this is the exact inverse of
    // ToWide, measured and then filled the same way.
    int needed =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(needed, '\0');
    if (needed > 0) {
        EXPECT_EQ(needed, WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(),
                                              needed, nullptr, nullptr));
    }
    return narrow;
}

// Each byte outside a valid sequence becomes 0xDC00 plus that byte: "a\x80z" gives 0xDC80 in the
// middle. Overlong forms, encoded surrogates, values above the largest code point and sequences
// cut short are all escaped byte by byte, never partly decoded.
TEST(Encoding, DecodesTable) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"ascii", "IMG_0001.JPG", u"IMG_0001.JPG"},
        {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes become a pair", "\xF0\x9F\x93\xB7", u"\U0001F4F7"},
        {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"lone continuation", "a\x80z", u"a\xDC80z"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\xDCC0\xDCC1\xDCF5\xDCFF"},
        {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        {"truncated at end", "x\xE2\x82", u"x\xDCE2\xDC82"},
        {"truncated before ascii", "\xE2\x82z", u"\xDCE2\xDC82z"},
        {"Latin-1 name", "caf\xE9.jpg", u"caf\xDCE9.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.wide, ToWide(c.bytes)) << c.name;
        // The reverse direction turns each escaped unit back into its single raw byte, so a name
        // that is not UTF-8 comes back unchanged.
        EXPECT_EQ(c.bytes, ToNarrow(c.wide)) << c.name;
    }
}

// Exhaustive: all 256 single bytes and all 65536 pairs. ASSERT stops at the first failure instead
// of reporting thousands.
TEST(Encoding, EveryShortByteSequenceSurvivesRoundTrip) {
    for (int a = 0; a < 256; ++a) {
        std::string one(1, static_cast<char>(a));
        ASSERT_EQ(one, ToNarrow(ToWide(one))) << a;
        for (int b = 0; b < 256; ++b) {
            std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(two, ToNarrow(ToWide(two))) << a << ' ' << b;
        }
    }
}

TEST(Encoding, RandomLongerSequencesSurviveRoundTrip) {
    // A fixed seed makes every run test the same sequences, so a failure can be reproduced.
    std::mt19937 random(1234);
    // Biased toward bytes that start or continue sequences, where the faults hide.
    const unsigned char interesting[] = {0x00, 'a',  0x7F, 0x80, 0xBF, 0xC2, 0xDF,
                                         0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 3 to 10 bytes, since the remainder is 0 to 7.
        std::string bytes(3 + random() % 8, '\0');
        for (char& byte : bytes) {
            // Half the bytes are uniform; the other half come from the list of lead, continuation
            // and boundary bytes.
            byte = static_cast<char>(random() % 2 ? random() % 256 : interesting[random() % sizeof interesting]);
        }
        ASSERT_EQ(bytes, ToNarrow(ToWide(bytes)));
    }
}

// Only 0xDC80 to 0xDCFF are escapes. 0xDC00, 0xDFFF and any high surrogate without a following low
// one become the replacement character's three bytes instead.
TEST(Encoding, OtherLoneSurrogatesBecomeReplacementCharacter) {
    struct Case {
        std::u16string wide;
        std::string bytes;
    } cases[] = {
        {u"a\xD800z", "a\xEF\xBF\xBDz"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xDFFF", "\xEF\xBF\xBD"},
        {u"\xDBFF", "\xEF\xBF\xBD"},          // high surrogate at the end
        {u"\xD800\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        // Starting FALSE makes the later check prove that the call itself set the flag.
        BOOL usedDefault = FALSE;
        char out[16] = {};
        int written = WideCharToMultiByte(CP_ACP, 0, c.wide.data(), static_cast<int>(c.wide.size()), out, sizeof out,
                                          nullptr, &usedDefault);
        EXPECT_EQ(c.bytes, std::string(out, written));
        EXPECT_TRUE(usedDefault);
    }
}

TEST(Encoding, TerminatorAndBufferRules) {
    // -1: the terminator is converted and counted.
    EXPECT_EQ(4, MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0));
    // Prefilled so the check on the last element proves the terminator was written.
    WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 4));
    EXPECT_EQ(u'\0', wide[3]);
    // Two characters of two bytes each (see the "two bytes" case) plus the terminator give 5.
    EXPECT_EQ(5, WideCharToMultiByte(CP_ACP, 0, u"\u00E9\u00E9", -1, nullptr, 0, nullptr, nullptr));
    char narrow[5];
    EXPECT_EQ(5, WideCharToMultiByte(CP_UTF8, 0, u"\u00E9\u00E9", -1, narrow, 5, nullptr, nullptr));
    EXPECT_STREQ("\xC3\xA9\xC3\xA9", narrow);

    // Too small a buffer: 0 and ERROR_INSUFFICIENT_BUFFER; a pair is never split.
    SetLastError(0);
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    SetLastError(0);
    // The four-byte character needs two units; with room for one the call fails rather than write
    // half a pair.
    EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "\xF0\x9F\x93\xB7", 4, wide, 1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    SetLastError(0);
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"\u00E9", 1, narrow, 1, nullptr, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

// Every call runs while the array is built, before the loop checks that each returned 0. A code
// page other than CP_ACP or CP_UTF8 is refused.
TEST(Encoding, BadArgumentsFailCleanly) {
    WCHAR wide[8];
    char narrow[8];
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"null input", MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 8)},
        {"zero length", MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8)},
        {"negative length", MultiByteToWideChar(CP_ACP, 0, "abc", -2, wide, 8)},
        {"null output with size", MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 8)},
        {"unknown code page", MultiByteToWideChar(1252, 0, "abc", 3, wide, 8)},
        {"wide null input", WideCharToMultiByte(CP_ACP, 0, nullptr, 3, narrow, 8, nullptr, nullptr)},
        {"wide zero length", WideCharToMultiByte(CP_ACP, 0, u"abc", 0, narrow, 8, nullptr, nullptr)},
        {"wide negative size", WideCharToMultiByte(CP_ACP, 0, u"abc", 3, narrow, -1, nullptr, nullptr)},
        {"wide unknown code page", WideCharToMultiByte(437, 0, u"abc", 3, narrow, 8, nullptr, nullptr)},
    };
    for (const Case& c : cases) EXPECT_EQ(0, c.result) << c.name;
}

}  // namespace
