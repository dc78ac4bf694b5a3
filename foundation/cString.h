// SPDX-License-Identifier: MIT
// Narrow, zero-terminated text that owns its buffer. Growth is exact: a buffer is
// replaced only by a larger one, never shrunk.
#pragma once

#include "foundation/cObject.h"

// Capacity of a string made by the empty constructor.
inline constexpr int DefaultCapacity = 15;

class cString : public cObject {
public:
    cString();
    // A null text gives the same as cString(); otherwise Capacity is the text's length.
    cString(const char* text);
    // Capacity is other's Length, not its Capacity.
    cString(const cString& other);
    // The same as cString(text) with text's length given, keeping the text in storage
    // (length + 1 bytes) that outlives the string instead of a buffer of its own: a list
    // keeps the texts of its strings in blocks it frees at once.
    cString(const char* text, int length, char* storage);
    ~cString();

    cString& operator=(const cString& other);
    cString& operator=(const char* text);
    cString operator+(const cString& other) const;
    cString& operator+=(const cString& other);
    bool operator==(const cString& other) const;
    bool operator!=(const cString& other) const { return !(*this == other); }

    const char* GetText() const { return Buffer; }
    int GetLength() const { return Length; }
    int GetCapacity() const { return Capacity; }
    bool IsEmpty() const { return Length == 0; }
    // True when the text ends with suffix; ignoreCase compares letters without regard to case.
    bool EndsWith(cString suffix, bool ignoreCase) const;

    int Length;
    int Capacity;
    char* Buffer;

private:
    bool Owned = true;  // Buffer is the string's own, to free
    // The joined text of two parts, with Capacity equal to its length.
    cString(const char* first, int firstLength, const char* second, int secondLength);
};
