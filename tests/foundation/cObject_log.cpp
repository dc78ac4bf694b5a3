// SPDX-License-Identifier: MIT
// Named objects and the trace log.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "RunSelf.h"
#include "foundation/cObject.h"
#include "foundation/cString.h"

// Some formats below use the log's own rules ('%c' consumes nothing).
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-zero-length"
#pragma GCC diagnostic ignored "-Wformat-overflow"

namespace {

std::string Prefix(const cObject& object, const char* level) {
    return "[" + std::string(object.ClassName) + "." + std::to_string(object.InstanceNumber) + "]" + level + ":";
}

TEST(TraceLog, MaskSelectsLevels) {
    cObject probe("Probe");
    struct Case {
        int mask;
        int level;
        const char* written;  // null: nothing
    } cases[] = {
        {0, 1, nullptr},        {0, 16, nullptr},     {0, 3, nullptr},
        {1, 1, "*TRACE*"},      {1, 2, nullptr},      {1, 3, "*UNKNOWN*"},
        {31, 2, "*DEBUG*"},     {31, 4, "*INFO*"},    {31, 8, "*WARNING*"},
        {31, 16, "*ERROR*"},    {0x20, 0x20, "*UNKNOWN*"},
    };
    for (const Case& c : cases) {
        std::string log = CaptureLog(c.mask, [&] { probe.Log(c.level, "hello %d", 7); });
        std::string expected = c.written ? Prefix(probe, c.written) + "hello 7\n" : "";
        EXPECT_EQ(expected, log) << "mask " << c.mask << " level " << c.level;
    }
}

TEST(TraceLog, FormatsConversions) {
    cObject probe("Probe");
    struct Case {
        std::string written;
        std::string log;
    } cases[] = {
        {"", CaptureLog(1, [&] { probe.Log(1, ""); })},
        {"100%", CaptureLog(1, [&] { probe.Log(1, "100%%"); })},
        {"c5", CaptureLog(1, [&] { probe.Log(1, "%c%d", 5); })},
        {"-12 ff 1.500000 two", CaptureLog(1, [&] { probe.Log(1, "%d %x %f %s", -12, 255, 1.5, "two"); })},
        {"%d stays", CaptureLog(1, [&] { probe.Log(1, "%s stays", "%d"); })},
        {"(null)", CaptureLog(1, [&] { probe.Log(1, "%s", static_cast<const char*>(nullptr)); })},
        {"ends with %", CaptureLog(1, [&] { probe.Log(1, "ends with %"); })},
    };
    for (const Case& c : cases) EXPECT_EQ(Prefix(probe, "*TRACE*") + c.written + "\n", c.log);
}

TEST(TraceLog, LongLinesAreCut) {
    // A one-letter class keeps the prefix under 20 characters however many objects
    // earlier tests made.
    cObject probe("P");
    std::string prefix = Prefix(probe, "*TRACE*");
    auto padTo = [&](size_t length) { return std::string(length - prefix.size(), '-'); };
    std::string long2000(2000, 'x');

    // A text that does not fit keeps its first 1008 - P characters and the room it had.
    std::string line = CaptureLog(1, [&] { probe.Log(1, "%s%s", padTo(20).c_str(), long2000.c_str()); });
    EXPECT_EQ(prefix + padTo(20) + std::string(988, 'x') + "...[1004]...\n", line);

    // Plain characters stop after the one at position 1024.
    std::string plain(2000, 'p');
    line = CaptureLog(1, [&] { probe.Log(1, plain.c_str()); });
    EXPECT_EQ(1026u, line.size());
    EXPECT_EQ(prefix + std::string(1025 - prefix.size(), 'p') + "\n", line);

    // Past 1008 characters no part of the text fits; only the marker is written.
    line = CaptureLog(1, [&] { probe.Log(1, "%s%s", padTo(1010).c_str(), long2000.c_str()); });
    EXPECT_EQ(prefix + padTo(1010) + "...[14]...\n", line);

    // A long number at the end of the line stays inside the line buffer.
    line = CaptureLog(1, [&] { probe.Log(1, "%s%f", padTo(1020).c_str(), 1e300); });
    EXPECT_LE(line.size(), 1056u);
    EXPECT_EQ('\n', line.back());
    EXPECT_EQ(prefix + padTo(1020) + "1000000000", line.substr(0, 1030));
}

TEST(Objects, NumbersCountAcrossClassesAndCopies) {
    int first = ObjectCount;
    cObject a("A");
    cString b("b");
    cString copy(b);
    EXPECT_EQ(first, a.InstanceNumber);
    EXPECT_EQ(first + 1, b.InstanceNumber);
    EXPECT_EQ(first + 2, copy.InstanceNumber);
    EXPECT_STREQ("cString", copy.ClassName);

    // Assignment keeps each object's own name and number.
    cString other("other");
    int number = other.InstanceNumber;
    other = b;
    EXPECT_EQ(number, other.InstanceNumber);
    EXPECT_STREQ("b", other.GetText());
}

TEST(Objects, ClassNameKeepsAtMost63Characters) {
    std::string name(100, 'n');
    cObject object(name.c_str());
    EXPECT_EQ(std::string(63, 'n'), object.ClassName);
}

TEST(Objects, LifeIsLogged) {
    std::string log = CaptureLog(1, [] { cString text("x"); });
    EXPECT_NE(std::string::npos, log.find("]*TRACE*:Constructed\n"));
    EXPECT_NE(std::string::npos, log.find("]*TRACE*:Destroyed\n"));
}

}  // namespace

namespace {

TEST(LogMask, ReadFromText) {
    struct Case {
        const char* text;
        int mask;
    } cases[] = {
        {"1", 1},     {"31", 31},  {"0x10", 16}, {"0X1f", 31}, {"010", 10}, {"4294967295", -1},
        {nullptr, 0}, {"", 0},     {"abc", 0},   {"0x", 0},    {"-1", 0},   {"5x", 0},
        {" 1", 0},    {"0x-1", 0}, {"99999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mask, LogMaskFromText(c.text)) << (c.text ? c.text : "null");
}

TEST(LogMask, SetFromTheEnvironmentAtStartUp) {
    if (ChildArgument()) {  // the run below: report what start-up set
        cObject first("First");  // nothing else made an object in this run
        std::printf("LogMask=%d first=%d\n", LogMask, first.InstanceNumber);
        return;
    }
    const char* test = "LogMask.SetFromTheEnvironmentAtStartUp";
    ChildRun child = RunSelf("GLIMMERDECK_CHILD=1 GLIMMERDECK_LOGMASK=0x11", test);
    EXPECT_EQ(0, child.status) << child.output;
    EXPECT_NE(std::string::npos, child.output.find("LogMask=17 first=0\n")) << child.output;
    // The first object of the process is number 0, and its life is logged.
    EXPECT_NE(std::string::npos, child.output.find("[First.0]*TRACE*:Constructed\n")) << child.output;
    child = RunSelf("GLIMMERDECK_CHILD=1", test);
    EXPECT_NE(std::string::npos, child.output.find("LogMask=0 first=0\n")) << child.output;
}

}  // namespace
