// SPDX-License-Identifier: MIT
// Singly linked lists reached by index: cList holds copies of strings, cListOf<T*> holds
// pointers it does not own. A pass by increasing index costs O(n) in all: the list
// remembers the last cell it reached.
#pragma once

#include "foundation/cString.h"

// The cell at index (0 <= index < the count) walking on from cursor when it lies at or
// before index, else from head; the cursor then remembers that cell.
template <typename Node>
Node* WalkTo(Node* head, Node*& cursor, int& cursorIndex, int index) {
    Node* node = head;
    int at = 0;
    if (cursor && cursorIndex <= index) {
        node = cursor;
        at = cursorIndex;
    }
    for (; at < index; ++at) node = node->Next;
    cursor = node;
    cursorIndex = index;
    return node;
}

// Links node behind tail. The test is on head: a tail left behind by removing the only
// node is never followed.
template <typename Node>
void LinkAtEnd(Node*& head, Node*& tail, Node* node) {
    if (!head) {
        head = node;
    } else {
        tail->Next = node;
    }
    tail = node;
}

// Frees every node from head on.
template <typename Node>
void FreeAll(Node* head) {
    while (head) {
        Node* next = head->Next;
        delete head;
        head = next;
    }
}

template <typename T>
class cListOf : public cObject {
public:
    struct Cell {
        T Value;
        Cell* Next;
    };

    cListOf() : cObject("cList") { Log(LOG_TRACE, "Constructed"); }
    cListOf(const cListOf&) = delete;
    cListOf& operator=(const cListOf&) = delete;
    ~cListOf() {
        Clear();
        Log(LOG_TRACE, "Desroyed");
    }

    // Adds a copy of element at the end.
    void Append(const T& element) {
        LinkAtEnd(Head, Tail, new Cell{element, nullptr});
        ++Count;
        // The remembered cell stays valid: appending moves no cell.
    }
    // Adds an element made from value at the end, without a temporary copy.
    template <typename V>
    void AppendFrom(const V& value) {
        LinkAtEnd(Head, Tail, new Cell{T(value), nullptr});
        ++Count;
    }

    void Clear() {
        FreeAll(Head);
        Head = Tail = nullptr;
        Count = 0;
        Forget();
    }

    int GetCount() const { return Count; }

    // The value at index (below Count). An index out of range gives a shared empty value.
    T& GetAt(int index) {
        Cell* cell = CellAt(index);
        if (cell) return cell->Value;
        static T outOfRange{};
        outOfRange = T{};
        return outOfRange;
    }
    const T& GetAt(int index) const { return const_cast<cListOf*>(this)->GetAt(index); }

    Cell* Head = nullptr;
    Cell* Tail = nullptr;
    int Count = 0;

protected:
    Cell* CellAt(int index) {
        if (index < 0 || index >= Count) return nullptr;
        return WalkTo(Head, Cursor, CursorIndex, index);
    }
    void Forget() {
        Cursor = nullptr;
        CursorIndex = 0;
    }

    Cell* Cursor = nullptr;
    int CursorIndex = 0;
};

// The list of strings the system passes around (folder scans, photo lists, path parts).
using cList = cListOf<cString>;
