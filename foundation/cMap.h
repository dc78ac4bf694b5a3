// SPDX-License-Identifier: MIT
// Association list from string keys to string values, in the order keys were last set.
#pragma once

#include <string_view>
#include <unordered_map>

#include "foundation/cString.h"

class cMap : public cObject {
public:
    struct Entry {
        cString Key;
        cString Value;
        Entry* Next;
        // The entry before, so that a key set again leaves the order without a walk.
        Entry* Previous;
    };

    cMap();
    cMap(const cMap&) = delete;
    cMap& operator=(const cMap&) = delete;
    ~cMap();

    // The value of key (case counts); a shared empty string when there is none.
    const cString& Get(cString key);
    // Sets key to value; a key set again moves to the end of the order.
    void Set(cString key, const cString& value);
    void RemoveAt(int index);
    void Clear();
    int GetCount() const { return Count; }
    // Key and value at index (below Count); a shared empty string out of range.
    const cString& GetKeyAt(int index);
    const cString& GetValueAt(int index);

    Entry* Head = nullptr;
    Entry* Tail = nullptr;
    int Count = 0;

private:
    Entry* EntryAt(int index);
    // The entry of key, or null.
    Entry* Find(const cString& key);
    // Unlinks entry, frees it and forgets its key.
    void Remove(Entry* entry);

    // Each entry by its key once the map holds more than a few, so that Get and Set cost
    // the same for the ten-thousandth attribute of a hand-made file as for the first. The
    // few attributes of a real settings element are found by walking the list, which
    // costs less than keeping the index.
    static constexpr int kIndexFrom = 16;
    bool Indexed = false;
    std::unordered_map<std::string_view, Entry*> Index;
    Entry* Cursor = nullptr;
    int CursorIndex = 0;
};
