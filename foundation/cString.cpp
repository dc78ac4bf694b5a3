// SPDX-License-Identifier: MIT
#include "foundation/cString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"

namespace {

// One byte more than capacity holds the terminator. A failed allocation aborts, so no caller ever
// receives a null buffer.
char* NewBuffer(int capacity) {
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(capacity) + 1));
    if (!buffer) {
        std::fputs("Out of memory for a text\n", stderr);
        std::abort();
    }
    return buffer;
}

}  // namespace

cString::cString() : cString(static_cast<const char*>(nullptr)) {}

// With "abc", Length and Capacity are both 3 in a 4-byte buffer. A null text gives Length 0 and
// Capacity 15.
cString::cString(const char* text) : cObject("cString") {
    Length = text ? static_cast<int>(std::strlen(text)) : 0;
    Capacity = text ? Length : DefaultCapacity;
    Buffer = NewBuffer(Capacity);
    if (Length) std::memcpy(Buffer, text, Length);
    Buffer[Length] = '\0';
}

// The copy is built through the joining constructor with an empty second part. It gets an owned
// buffer sized to other's Length, even when other's text lives in a list's blocks.
cString::cString(const cString& other) : cString(other.Buffer, other.Length, nullptr, 0) {}

// Owned is false, so the destructor leaves the storage to its blocks.
cString::cString(const char* text, int length, char* storage)
    : cObject("cString"), Length(length), Capacity(length), Buffer(storage), Owned(false) {
    if (length) std::memcpy(Buffer, text, length);
    Buffer[length] = '\0';
}

cString::cString(const char* first, int firstLength, const char* second, int secondLength)
    : cObject("cString"), Length(firstLength + secondLength), Capacity(Length), Buffer(NewBuffer(Capacity)) {
    if (firstLength) std::memcpy(Buffer, first, firstLength);
    if (secondLength) std::memcpy(Buffer + firstLength, second, secondLength);
    Buffer[Length] = '\0';
}

cString::~cString() {
    if (Owned) std::free(Buffer);
}

cString& cString::operator=(const cString& other) {
    if (&other == this) return *this;
    // Capacities are compared, not lengths: a buffer is only ever replaced by a larger one.
    if (Capacity < other.Capacity) {
        // A borrowed buffer is not freed; the new one is owned from then on.
        if (Owned) std::free(Buffer);
        Capacity = other.Capacity;
        Buffer = NewBuffer(Capacity);
        Owned = true;
    }
    // With Capacity 15, assigning 22 characters allocates 23 bytes, while assigning 5 characters
    // reuses the buffer. The copy of Length + 1 bytes brings the terminator along.
    std::memcpy(Buffer, other.Buffer, static_cast<size_t>(other.Length) + 1);
    Length = other.Length;
    return *this;
}

cString& cString::operator=(const char* text) { return *this = cString(text); }

// With an empty side, the result is a copy of the other side. Otherwise the two texts are joined,
// with Capacity equal to the sum of their lengths.
cString cString::operator+(const cString& other) const {
    if (other.IsEmpty()) return cString(*this);
    if (IsEmpty()) return cString(other);
    return cString(Buffer, Length, other.Buffer, other.Length);
}

cString& cString::operator+=(const cString& other) { return *this = *this + other; }

bool cString::operator==(const cString& other) const {
    return Length == other.Length && std::memcmp(Buffer, other.Buffer, Length) == 0;
}

// The tail and the suffix both end at their terminators, so each comparison covers exactly the
// suffix's length. For example, "photo.JPG" ends with ".jpg" only when ignoreCase is set.
bool cString::EndsWith(cString suffix, bool ignoreCase) const {
    if (Length < suffix.Length) return false;
    const char* tail = Buffer + (Length - suffix.Length);
    return ignoreCase ? _stricmp(tail, suffix.Buffer) == 0 : std::strcmp(tail, suffix.Buffer) == 0;
}
