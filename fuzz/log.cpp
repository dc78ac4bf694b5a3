// SPDX-License-Identifier: MIT
// The trace log's formatter with any format, level and class name, and arguments of
// the kinds the format asks for: the line is the one the rules give, cut to its buffer.
#include "foundation/cObject.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#pragma clang diagnostic ignored "-Wformat-security"
#pragma clang diagnostic ignored "-Wformat-nonliteral"

namespace {

struct Argument {
    char kind;  // 'd', 'x', 'f' or 's'
    int integer;
    double real;
    std::string text;
};

// Calls with up to this many arguments are built; a format asking for more is cut.
constexpr size_t kMaxArguments = 5;
constexpr size_t kLineLimit = 1024, kCutLimit = 1008, kLastContent = 1054;

template <typename... Passed>
void CallLog(const cObject& object, int level, const char* format, const std::vector<Argument>& arguments,
             Passed... passed) {
    constexpr size_t next = sizeof...(Passed);
    if constexpr (next < kMaxArguments) {
        if (next < arguments.size()) {
            const Argument& argument = arguments[next];
            if (argument.kind == 'f') return CallLog(object, level, format, arguments, passed..., argument.real);
            if (argument.kind == 's')
                return CallLog(object, level, format, arguments, passed..., argument.text.c_str());
            return CallLog(object, level, format, arguments, passed..., argument.integer);
        }
    }
    object.Log(level, format, passed...);
}

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    char buffer[512];
    va_list list;
    va_start(list, format);
    std::vsnprintf(buffer, sizeof buffer, format, list);
    va_end(list);
    return buffer;
}

// The line as the rules describe it, built without a buffer limit and then cut.
std::string Expected(const cObject& object, int level, const std::string& format,
                     const std::vector<Argument>& arguments) {
    std::string line = "[" + std::string(object.ClassName) + "." + std::to_string(object.InstanceNumber) + "]" +
                       LevelName(level) + ":";
    size_t next = 0;
    for (size_t at = 0; at < format.size() && line.size() <= kLineLimit; ++at) {
        if (format[at] != '%') {
            line += format[at];
            continue;
        }
        char conversion = at + 1 < format.size() ? format[++at] : '%';
        switch (conversion) {
            case 'd': line += Printed("%d", arguments[next++].integer); break;
            case 'x': line += Printed("%x", static_cast<unsigned>(arguments[next++].integer)); break;
            case 'f': line += Printed("%f", arguments[next++].real); break;
            case 's': {
                std::string text = arguments[next++].text.c_str();
                size_t length = line.size();
                if (text.size() + length <= kLineLimit) {
                    line += text;
                } else {
                    line += text.substr(0, length < kCutLimit ? kCutLimit - length : 0);
                    line += "...[" + std::to_string(kLineLimit - length) + "]...";
                }
                break;
            }
            default: line += conversion; break;
        }
    }
    if (line.size() > kLastContent) line.resize(kLastContent);
    return line + "\n";
}

char written[8192];
FILE* capture = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    capture = fmemopen(written, sizeof written, "w");
    if (!capture) std::abort();
    stdout = capture;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    int level = input.ConsumeIntegral<int>();
    std::string className = input.ConsumeRandomLengthString(80);
    std::string format = input.ConsumeRandomLengthString(2000);
    // Arguments for the format's conversions, in order; the format ends before one too many.
    std::vector<Argument> arguments;
    for (size_t at = 0; at + 1 < format.size(); ++at) {
        if (format[at] != '%') continue;
        char kind = format[++at];
        if (!std::strchr("dxfs", kind) || !kind) continue;
        if (arguments.size() == kMaxArguments) {
            format.resize(at - 1);
            break;
        }
        Argument argument{kind, 0, 0.0, {}};
        if (kind == 'd' || kind == 'x') argument.integer = input.ConsumeIntegral<int>();
        if (kind == 'f') {
            uint64_t bits = input.ConsumeIntegral<uint64_t>();
            std::memcpy(&argument.real, &bits, sizeof bits);  // any double: NaN, infinities, DBL_MAX
        }
        if (kind == 's') argument.text = input.ConsumeRandomLengthString(3000);
        arguments.push_back(argument);
    }
    format.resize(std::strlen(format.c_str()));  // the format ends at its first terminator

    cObject object(className.c_str());
    int saved = LogMask;
    LogMask = -1;
    std::rewind(capture);
    CallLog(object, level, format.c_str(), arguments);
    std::fflush(capture);
    long length = std::ftell(capture);
    LogMask = saved;

    std::string line(written, static_cast<size_t>(length));
    if (level == 0 ? !line.empty() : line != Expected(object, level, format, arguments)) __builtin_trap();
    return 0;
}
