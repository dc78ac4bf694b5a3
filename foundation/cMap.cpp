// SPDX-License-Identifier: MIT
#include "foundation/cMap.h"

#include "foundation/cList.h"

namespace {

const cString& EmptyString() {
    static cString empty;
    return empty;
}

}  // namespace

cMap::cMap() : cObject("cMap") { Log(LOG_TRACE, "Constructed"); }

cMap::~cMap() {
    Clear();
    Log(LOG_TRACE, "Destroyed");
}

const cString& cMap::Get(cString key) {
    for (Entry* entry = Head; entry; entry = entry->Next) {
        if (entry->Key == key) return entry->Value;
    }
    return EmptyString();
}

void cMap::Set(cString key, const cString& value) {
    // Copied before the old entry goes: value may be that entry's own value.
    auto* added = new Entry{key, value, nullptr};
    int index = 0;
    for (Entry* entry = Head; entry; entry = entry->Next, ++index) {
        if (entry->Key == key) {
            RemoveAt(index);
            break;
        }
    }
    LinkAtEnd(Head, Tail, added);
    ++Count;
}

void cMap::RemoveAt(int index) {
    if (index < 0 || index >= Count) return;
    Entry* removed;
    if (index == 0) {
        removed = Head;
        Head = removed->Next;
    } else {
        Entry* before = EntryAt(index - 1);
        removed = before->Next;
        before->Next = removed->Next;
        if (index == Count - 1) Tail = before;
    }
    delete removed;
    --Count;
    Cursor = nullptr;
    CursorIndex = 0;
}

void cMap::Clear() {
    FreeAll(Head);
    Head = Tail = nullptr;
    Count = 0;
    Cursor = nullptr;
    CursorIndex = 0;
}

const cString& cMap::GetKeyAt(int index) {
    Entry* entry = EntryAt(index);
    return entry ? entry->Key : EmptyString();
}

const cString& cMap::GetValueAt(int index) {
    Entry* entry = EntryAt(index);
    return entry ? entry->Value : EmptyString();
}

cMap::Entry* cMap::EntryAt(int index) {
    if (index < 0 || index >= Count) return nullptr;
    return WalkTo(Head, Cursor, CursorIndex, index);
}
