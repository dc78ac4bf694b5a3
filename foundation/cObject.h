// SPDX-License-Identifier: MIT
// The base of every object: an instance number, a class name and the trace log.
#pragma once

#define LOG_TRACE 1
#define LOG_DEBUG 2
#define LOG_INFO 4
#define LOG_WARNING 8
#define LOG_ERROR 16

// Number of cObject constructions so far; the next object gets this number.
extern int ObjectCount;
// Levels written to the trace log; 0 unless GLIMMERDECK_LOGMASK was set at start-up.
extern int LogMask;

// A mask written in decimal or as 0x hex; 0 for anything else.
int LogMaskFromText(const char* text);

// The printed name of a level ("*TRACE*" ...); "*UNKNOWN*" for anything but a single known bit.
const char* LevelName(int level);

class cObject {
public:
    explicit cObject(const char* className);
    // A copy is a new object of the same class: it takes the next instance number.
    cObject(const cObject& other);
    ~cObject();
    // Assignment keeps both objects' names and numbers.
    cObject& operator=(const cObject&) { return *this; }

    // Writes one line "[Class.N]LEVEL:message" to the standard output when level is enabled.
    // Understands %d, %x, %f and %s; any other character after '%' is written as itself.
    void Log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    int InstanceNumber;
    char ClassName[64];
};
