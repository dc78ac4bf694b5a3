// SPDX-License-Identifier: MIT
#include "foundation/cObject.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int ObjectCount = 0;
int LogMask = 0;

namespace {

// Runs before the C++ initialisers of every other file, so process-wide objects
// constructed at start-up already log under the mask from the environment.
__attribute__((constructor(101))) void ReadLogMask() { LogMask = LogMaskFromText(std::getenv("GLIMMERDECK_LOGMASK")); }

constexpr int kLineSize = 1056;
// The walk over the format stops once the line passes this length.
constexpr int kLineLimit = 1024;
// A text that does not fit is cut to leave room for its "...[n]..." marker.
constexpr int kCutLimit = 1008;
// Room kept at the end of the buffer for the newline and the terminator.
constexpr int kLastContent = kLineSize - 2;

// Appends at most what still fits in front of the newline.
void AppendBounded(char* line, int& length, const char* text, int textLength) {
    int room = kLastContent - length;
    if (textLength > room) textLength = room;
    if (textLength <= 0) return;
    std::memcpy(line + length, text, textLength);
    length += textLength;
}

void AppendText(char* line, int& length, const char* text) {
    if (!text) text = "(null)";
    size_t textLength = std::strlen(text);
    if (textLength + length <= kLineLimit) {
        AppendBounded(line, length, text, static_cast<int>(textLength));
        return;
    }
    // Once the line holds more than the cut limit, nothing of the text fits before the marker.
    int room = kLineLimit - length;
    int cut = kCutLimit - length;
    if (cut < 0) cut = 0;
    AppendBounded(line, length, text, cut);
    char marker[32];
    int markerLength = std::snprintf(marker, sizeof marker, "...[%d]...", room);
    AppendBounded(line, length, marker, markerLength);
}

}  // namespace

int LogMaskFromText(const char* text) {
    if (!text) return 0;
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (!*digits) return 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(digits, &end, hex ? 16 : 10);
    // Signs, blanks and trailing garbage make the whole text unreadable.
    if (*end || *digits == '-' || *digits == '+' || *digits == ' ' || value > 0xFFFFFFFFul) return 0;
    return static_cast<int>(value);
}

const char* LevelName(int level) {
    switch (level) {
        case LOG_TRACE: return "*TRACE*";
        case LOG_DEBUG: return "*DEBUG*";
        case LOG_INFO: return "*INFO*";
        case LOG_WARNING: return "*WARNING*";
        case LOG_ERROR: return "*ERROR*";
        default: return "*UNKNOWN*";
    }
}

cObject::cObject(const char* className) {
    // Cut to fit, as snprintf would, without its cost: every string is an object.
    const char* name = className ? className : "";
    const void* end = std::memchr(name, '\0', sizeof ClassName - 1);
    size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - name) : sizeof ClassName - 1;
    std::memcpy(ClassName, name, length);
    ClassName[length] = '\0';
    InstanceNumber = ObjectCount++;
    Log(LOG_TRACE, "Constructed");
}

cObject::cObject(const cObject& other) : cObject(other.ClassName) {}

cObject::~cObject() { Log(LOG_TRACE, "Destroyed"); }

void cObject::Log(int level, const char* format, ...) const {
    if ((level & LogMask) == 0) return;
    char line[kLineSize];
    int length = std::snprintf(line, sizeof line, "[%s.%d]%s:", ClassName, InstanceNumber, LevelName(level));
    va_list arguments;
    va_start(arguments, format);
    for (const char* at = format ? format : ""; *at && length <= kLineLimit; ++at) {
        if (*at != '%') {
            line[length++] = *at;
            continue;
        }
        char number[400];  // room for any %f, DBL_MAX included
        int numberLength;
        switch (*++at) {
            case 'd':
                numberLength = std::snprintf(number, sizeof number, "%d", va_arg(arguments, int));
                AppendBounded(line, length, number, numberLength);
                break;
            case 'x':
                numberLength = std::snprintf(number, sizeof number, "%x", va_arg(arguments, unsigned));
                AppendBounded(line, length, number, numberLength);
                break;
            case 'f':
                numberLength = std::snprintf(number, sizeof number, "%f", va_arg(arguments, double));
                AppendBounded(line, length, number, numberLength);
                break;
            case 's':
                AppendText(line, length, va_arg(arguments, const char*));
                break;
            case '\0':
                // A lone '%' at the end is written as itself.
                line[length++] = '%';
                --at;
                break;
            default:
                line[length++] = *at;
                break;
        }
    }
    va_end(arguments);
    line[length++] = '\n';
    std::fwrite(line, 1, length, stdout);
}
