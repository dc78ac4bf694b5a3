// SPDX-License-Identifier: MIT
// The command line handed to WinMain.
#include "platform/kernel/CommandLine.h"

#include <gtest/gtest.h>

// argv[0] is dropped and the rest are converted from UTF-8 and joined with one space each, so an
// empty argument still adds its separator (" x") and quotes stay as written. A byte that is not
// UTF-8, such as 0xF6, becomes U+DC00 plus that byte, here U+DCF6.
TEST(CommandLine, ArgumentsJoinedBySingleSpacesAsUtf16) {
    struct Case {
        const char* name;
        std::vector<const char*> argv;
        std::u16string expected;
    } cases[] = {
        {"no arguments", {"prog"}, u""},
        {"one folder", {"prog", "/home/me/Photos"}, u"/home/me/Photos"},
        {"split by the shell", {"prog", "/home/me/My", "Photos"}, u"/home/me/My Photos"},
        {"blank inside one argument", {"prog", "a  b", "c"}, u"a  b c"},
        {"quotes kept", {"prog", "\"/x y\""}, u"\"/x y\""},
        {"empty argument", {"prog", "", "x"}, u" x"},
        {"UTF-8", {"prog", "/f\xc3\xb6to"}, u"/f\u00f6to"},
        {"byte that is not UTF-8", {"prog", "/f\xf6to"}, u"/f\xdcf6to"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::JoinCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected) << c.name;
}
