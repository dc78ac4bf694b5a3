// SPDX-License-Identifier: MIT
// Singly linked lists reached by index: cList holds copies of strings, cListOf<T*> holds
// pointers it does not own. A pass by increasing index costs O(n) in all: the list
// remembers the last cell it reached.
#pragma once

#include "foundation/ListBlocks.h"
#include "foundation/cString.h"

#include <cstring>
#include <new>
#include <type_traits>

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

// Ends every node from head on; their memory belongs to the list's blocks.
template <typename Node>
void EndAll(Node* head) {
    while (head) {
        Node* next = head->Next;
        head->~Node();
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
        if constexpr (std::is_same_v<T, cString>) AppendText(element.GetText(), element.GetLength());
        else Link(new (Blocks.Take(sizeof(Cell))) Cell{element, nullptr});
    }
    // Adds an element made from value at the end, without a temporary copy.
    template <typename V>
    void AppendFrom(const V& value) {
        if constexpr (std::is_same_v<T, cString> && std::is_convertible_v<V, const char*>) {
            const char* text = value;
            if (text) return AppendText(text, static_cast<int>(std::strlen(text)));
        }
        Link(new (Blocks.Take(sizeof(Cell))) Cell{T(value), nullptr});
    }
    // Moves every element of other to the end, in order; other is left empty.
    void TakeAll(cListOf& other) {
        if (!other.Head) return;
        LinkAtEnd(Head, Tail, other.Head);
        Tail = other.Tail;
        Count += other.Count;
        Blocks.Adopt(other.Blocks);
        other.Head = other.Tail = nullptr;
        other.Count = 0;
        other.Forget();
    }

    // A list refilled again and again (a folder's scan) keeps its largest block.
    void Clear() {
        EndAll(Head);
        Blocks.Reuse();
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
    void Link(Cell* cell) {
        LinkAtEnd(Head, Tail, cell);
        ++Count;
        // The remembered cell stays valid: appending moves no cell.
    }
    // A string's text goes into the blocks beside its cell.
    void AppendText(const char* text, int length) {
        void* cell = Blocks.Take(sizeof(Cell));
        char* storage = static_cast<char*>(Blocks.Take(static_cast<size_t>(length) + 1));
        Link(new (cell) Cell{cString(text, length, storage), nullptr});
    }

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
    ListBlocks Blocks;
};

// The list of strings the system passes around (folder scans, photo lists, path parts).
using cList = cListOf<cString>;
