// SPDX-License-Identifier: MIT
// The handle table: every handle the layer gives out is a small per-process number
// (1, 2, 3, ...) that maps to an object of one kind. Numbers are never reused, so a
// stale handle is detected instead of reaching another object.
#pragma once

#include <cstdint>

namespace platform {

// RemoteWindow: a top-level window of another process, found through the
// single-instance channel. Count must stay last.
enum class HandleKind : uint8_t { File, Find, Module, Bitmap, DC, Window, Region, Other, RemoteWindow, Change, Count };

// Registers object and returns its new handle value.
void* NewHandle(HandleKind kind, void* object);
// The object behind handle when it is alive and of that kind; null otherwise.
void* LookupHandle(const void* handle, HandleKind kind);
// The kind of a live handle; false when the handle is not alive.
bool HandleKindOf(const void* handle, HandleKind& kind);
// Forgets handle; the object itself is the caller's to free.
void FreeHandle(const void* handle);
// How many handles of that kind are alive.
int CountHandles(HandleKind kind);

template <typename T>
T* Lookup(const void* handle, HandleKind kind) {
    return static_cast<T*>(LookupHandle(handle, kind));
}

// The object behind a handle a caller passed in: null, with ERROR_INVALID_HANDLE as the
// last error, when it is not alive or of another kind.
void* LookupGivenHandle(const void* handle, HandleKind kind);
template <typename T>
T* LookupGiven(const void* handle, HandleKind kind) {
    return static_cast<T*>(LookupGivenHandle(handle, kind));
}

}  // namespace platform
