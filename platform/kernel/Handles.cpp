// SPDX-License-Identifier: MIT
#include "kernel/Handles.h"

#include "platform/kernel.h"

#include <unordered_map>

namespace platform {
namespace {

struct Entry {
    HandleKind kind;
    void* object;
};

// Both the kind and the object are kept, so a lookup that asks for another kind finds the entry
// but still answers null.
struct Table {
    uintptr_t next = 1;
    std::unordered_map<uintptr_t, Entry> entries;
    // One count per kind, indexed by the kind's value; the array size relies on Count being the
    // enum's last member.
    int counts[static_cast<int>(HandleKind::Count)] = {};
};

Table& table() {
    static Table* t = new Table;  // never destroyed: handles may be released during static destruction
    return *t;
}

}  // namespace

void* NewHandle(HandleKind kind, void* object) {
    Table& t = table();
    // Values start at 1 and only grow, so 0 is never handed out; after freeing handle 2, the next
    // call still returns 3, not 2.
    uintptr_t value = t.next++;
    t.entries[value] = Entry{kind, object};
    t.counts[static_cast<int>(kind)]++;
    return reinterpret_cast<void*>(value);
}

void* LookupHandle(const void* handle, HandleKind kind) {
    Table& t = table();
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.entries.end() || it->second.kind != kind) return nullptr;
    return it->second.object;
}

void* LookupGivenHandle(const void* handle, HandleKind kind) {
    void* object = LookupHandle(handle, kind);
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

bool HandleKindOf(const void* handle, HandleKind& kind) {
    Table& t = table();
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.entries.end()) return false;
    kind = it->second.kind;
    return true;
}

void FreeHandle(const void* handle) {
    Table& t = table();
    auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
    // An unknown or already freed handle returns here, so its kind's count is never lowered twice.
    if (it == t.entries.end()) return;
    t.counts[static_cast<int>(it->second.kind)]--;
    t.entries.erase(it);
}

int CountHandles(HandleKind kind) { return table().counts[static_cast<int>(kind)]; }

}  // namespace platform
