// SPDX-License-Identifier: MIT
#include "foundation/cMap.h"

#include "foundation/cList.h"

namespace {

// One empty string shared by every lookup that finds nothing. The caller gets a reference, so it
// must outlive the call, which a static does.
const cString& EmptyString() {
    static cString empty;
    return empty;
}

// The index's key for a string: a view of the entry's own text, which lives as long as it.
std::string_view View(const cString& text) {
    return std::string_view(text.GetText(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

cMap::cMap() : cObject("cMap") { Log(LOG_TRACE, "Constructed"); }

cMap::~cMap() {
    Clear();
    Log(LOG_TRACE, "Destroyed");
}

// Once the map is indexed, the key's text is hashed through a view. Before that, the list is
// walked from Head and compared with cString's ==, which checks length and then bytes, so letter
// case counts.
cMap::Entry* cMap::Find(const cString& key) {
    if (Indexed) {
        auto found = Index.find(View(key));
        return found == Index.end() ? nullptr : found->second;
    }
    for (Entry* entry = Head; entry; entry = entry->Next) {
        if (entry->Key == key) return entry;
    }
    return nullptr;
}

const cString& cMap::Get(cString key) {
    Entry* entry = Find(key);
    return entry ? entry->Value : EmptyString();
}

// With keys a, b, c, Set("a", v) removes the old a and links a new one at the end, giving b, c, a.
// Previous is set to Tail only while Head is non-null, because removing the last entry leaves Tail
// as it was.
void cMap::Set(cString key, const cString& value) {
    // Copied before the old entry goes: value may be that entry's own value.
    auto* added = new Entry{key, value, nullptr, nullptr};
    if (Entry* old = Find(key)) Remove(old);
    added->Previous = Head ? Tail : nullptr;
    LinkAtEnd(Head, Tail, added);
    ++Count;
    // The 17th distinct key (Count 17 > kIndexFrom) indexes every entry at once. After that, each
    // added entry is indexed alone, and Remove has already erased the replaced key's view.
    if (Indexed) {
        Index.emplace(View(added->Key), added);
    } else if (Count > kIndexFrom) {
        for (Entry* entry = Head; entry; entry = entry->Next) Index.emplace(View(entry->Key), entry);
        Indexed = true;
    }
}

void cMap::RemoveAt(int index) {
    if (Entry* entry = EntryAt(index)) Remove(entry);
}

// Tail moves back only when the entry has a Previous. After the only entry goes, Head is null and
// later links test Head, not Tail.
void cMap::Remove(Entry* entry) {
    if (entry->Previous) {
        entry->Previous->Next = entry->Next;
    } else {
        Head = entry->Next;
    }
    if (entry->Next) {
        entry->Next->Previous = entry->Previous;
    } else if (entry->Previous) {
        Tail = entry->Previous;
    }
    if (Indexed) Index.erase(View(entry->Key));
    delete entry;
    --Count;
    // The remembered entry may be the one just freed, and the indices after it shift down by one.
    Cursor = nullptr;
    CursorIndex = 0;
}

void cMap::Clear() {
    while (Head) {
        Entry* next = Head->Next;
        delete Head;
        Head = next;
    }
    Head = Tail = nullptr;
    Count = 0;
    Index.clear();
    // A refilled map below kIndexFrom walks its list again instead of keeping an index.
    Indexed = false;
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

// A pass by increasing index walks on from the last entry reached, so it costs O(n) in all. An
// index out of range yields null, and the callers turn that into the shared empty string.
cMap::Entry* cMap::EntryAt(int index) {
    if (index < 0 || index >= Count) return nullptr;
    return WalkTo(Head, Cursor, CursorIndex, index);
}
