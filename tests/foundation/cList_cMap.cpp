// SPDX-License-Identifier: MIT
// Lists and maps: order, ownership and the log of their life.
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "foundation/cList.h"
#include "foundation/cMap.h"

namespace {

// Joins the keys in list order, each followed by a comma, so a map holding b then a gives "b,a,"
// and an empty map gives "".
std::string Keys(cMap& map) {
    std::string keys;
    for (int i = 0; i < map.GetCount(); ++i) keys += std::string(map.GetKeyAt(i).GetText()) + ",";
    return keys;
}

// Counts its destructions, to prove a list of pointers leaves its pointees alone.
struct Tracked {
    // Points at a counter the test owns and shares across instances; each destruction adds one to
    // it.
    int* destroyed;
    ~Tracked() { ++*destroyed; }
};

TEST(cList, LifeIsLoggedAsWritten) {
    // The list is built and destroyed inside the capture at mask 1, so the log holds its whole
    // life.
    std::string log = CaptureLog(1, [] { cList list; });
    size_t first = log.find("]*TRACE*:Constructed\n");
    ASSERT_NE(std::string::npos, first);
    // A second "Constructed" line must follow the first one, so the list's construction logs two
    // objects.
    EXPECT_NE(std::string::npos, log.find("]*TRACE*:Constructed\n", first + 1));
    size_t desroyed = log.find("]*TRACE*:Desroyed\n");
    ASSERT_NE(std::string::npos, desroyed);
    EXPECT_NE(std::string::npos, log.find("]*TRACE*:Destroyed\n", desroyed));
    // The log must open with the list's own prefix, so the first line written is the list's.
    EXPECT_EQ(0, log.find("[cList."));

    std::string mapLog = CaptureLog(1, [] { cMap map; });
    // A map's construction and destruction write exactly four lines at this mask, and the first
    // one carries the map's prefix.
    EXPECT_EQ(4, std::count(mapLog.begin(), mapLog.end(), '\n'));
    EXPECT_EQ(0, mapLog.find("[cMap."));
}

TEST(cList, KeepsCopiesInOrder) {
    cList list;
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.Head);
    cString source("a");
    list.Append(source);
    list.Append(cString("b"));
    list.Append(cString("c"));
    // Changing the source after it was appended must not reach the list, which proves Append
    // stored a copy.
    source = "changed";
    EXPECT_EQ(3, list.GetCount());
    EXPECT_STREQ("a", list.GetAt(0).GetText());
    EXPECT_STREQ("b", list.GetAt(1).GetText());
    EXPECT_STREQ("c", list.GetAt(2).GetText());
    // Walking backwards and jumping still find the right cells.
    EXPECT_STREQ("a", list.GetAt(0).GetText());
    EXPECT_STREQ("c", list.GetAt(2).GetText());

    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(nullptr, list.Head);
    list.Append(cString("d"));
    EXPECT_EQ(1, list.GetCount());
    // With one element the head and the tail are the same cell, including after a Clear has reset
    // both.
    EXPECT_EQ(list.Head, list.Tail);
    EXPECT_STREQ("d", list.GetAt(0).GetText());
}

// Many texts kept in the list's own blocks: each stays itself through refills, a longer
// assignment, a copy that outlives the list, and a move of every element to another list.
TEST(cList, ManyTextsSurviveRefillsAssignmentsAndMoves) {
    // Every seventh index (0, 7, 14, and so on) gets 300 'x' characters in place of ".JPG", so
    // long and short texts mix; text(3) is "folder/IMG_3.JPG".
    auto text = [](int i) { return "folder/IMG_" + std::to_string(i) + (i % 7 ? ".JPG" : std::string(300, 'x')); };
    cList moved;
    cString kept;
    for (int round = 0; round < 2; ++round) {
        cList list;
        // Filling twice with a Clear in between makes the second fill reuse whatever the first one
        // left behind.
        for (int fill = 0; fill < 2; ++fill) {
            list.Clear();
            for (int i = 0; i < 5000; ++i) list.AppendFrom(text(i).c_str());
            list.Append(cString("last"));
        }
        // Element 3 gets a text far longer than its own, so the assignment must grow that element
        // in place.
        list.GetAt(3) = cString(std::string(500, 'y').c_str());
        list.GetAt(4) = "z";
        // This copy is read after the list is gone, so it must not share the list's storage.
        kept = list.GetAt(10);
        // TakeAll empties the source, but the source must stay usable for the Append that follows.
        moved.TakeAll(list);
        EXPECT_EQ(0, list.GetCount());
        EXPECT_EQ(nullptr, list.Head);
        list.AppendFrom("after the move");
        EXPECT_STREQ("after the move", list.GetAt(0).GetText());
    }
    // Each round adds 5000 texts plus "last", so 5001 per round.
    ASSERT_EQ(2 * 5001, moved.GetCount());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; ++i) {
            std::string expected = i == 3 ? std::string(500, 'y') : i == 4 ? "z" : text(i);
            // The element i of a round sits at round * 5001 + i; elements 3 and 4 hold their
            // assigned values instead of text(i).
            ASSERT_EQ(expected, moved.GetAt(round * 5001 + i).GetText()) << round << " " << i;
        }
        EXPECT_STREQ("last", moved.GetAt(round * 5001 + 5000).GetText());
    }
    EXPECT_EQ(text(10), kept.GetText());
}

TEST(cList, IndexOutOfRangeGivesEmptyValue) {
    cList list;
    list.Append(cString("only"));
    // With one element, -1, 1 and 1000 are all out of range, and each gives an empty value rather
    // than failing.
    for (int index : {-1, 1, 1000}) EXPECT_TRUE(list.GetAt(index).IsEmpty()) << index;
    cListOf<int*> pointers;
    // For a list of pointers, the empty value is nullptr.
    EXPECT_EQ(nullptr, pointers.GetAt(0));
}

TEST(cList, PointersAreNotOwned) {
    int destroyed = 0;
    Tracked one{&destroyed};
    Tracked two{&destroyed};
    {
        cListOf<Tracked*> list;
        list.Append(&one);
        list.Append(&two);
        EXPECT_EQ(&two, list.GetAt(1));
    }
    // The list's destructor has run, yet neither pointee was destroyed.
    EXPECT_EQ(0, destroyed);
}

TEST(cMap, SetMovesKeyToTheEnd) {
    cMap map;
    EXPECT_EQ(0, map.GetCount());
    EXPECT_EQ(nullptr, map.Head);
    map.Set(cString("a"), cString("1"));
    map.Set(cString("b"), cString("2"));
    // Setting "a" again replaces its value and moves it behind "b"; the count stays 2.
    map.Set(cString("a"), cString("3"));
    EXPECT_EQ(2, map.GetCount());
    EXPECT_EQ("b,a,", Keys(map));
    EXPECT_STREQ("3", map.Get(cString("a")).GetText());
    EXPECT_STREQ("3", map.GetValueAt(1).GetText());

    // A key set again to its own current value keeps that value.
    map.Set(cString("b"), map.Get(cString("b")));
    EXPECT_EQ("a,b,", Keys(map));
    EXPECT_STREQ("2", map.Get(cString("b")).GetText());
}

TEST(cMap, AbsentKeysAndCase) {
    cMap map;
    EXPECT_TRUE(map.Get(cString("a")).IsEmpty());
    map.Set(cString("Key"), cString("upper"));
    map.Set(cString("key"), cString("lower"));
    EXPECT_EQ(2, map.GetCount());
    EXPECT_STREQ("upper", map.Get(cString("Key")).GetText());
    EXPECT_STREQ("lower", map.Get(cString("key")).GetText());
    // Lookup is case-sensitive: "Key" and "key" are separate entries, and "KEY" matches neither.
    EXPECT_TRUE(map.Get(cString("KEY")).IsEmpty());
}

TEST(cMap, RemoveKeepsTailRight) {
    cMap map;
    map.Set(cString("a"), cString("1"));
    map.Set(cString("b"), cString("2"));
    map.Set(cString("c"), cString("3"));
    // Removing the last entry must update the tail, or "d" would not land after "b".
    map.RemoveAt(2);
    map.Set(cString("d"), cString("4"));
    EXPECT_EQ("a,b,d,", Keys(map));
    map.RemoveAt(1);
    EXPECT_EQ("a,d,", Keys(map));
    map.RemoveAt(0);
    // Both removals take index 0, which empties the map; the Set after that must work from
    // nothing.
    map.RemoveAt(0);
    EXPECT_EQ(0, map.GetCount());
    map.Set(cString("e"), cString("5"));
    EXPECT_EQ("e,", Keys(map));
    EXPECT_STREQ("5", map.Get(cString("e")).GetText());
    map.RemoveAt(5);  // out of range: nothing happens
    EXPECT_EQ(1, map.GetCount());
}

// The index beside the list must follow every way an entry leaves it; a stale one would
// answer for a removed key or leave the order.
TEST(cMap, IndexFollowsEveryRemoval) {
    cMap map;
    // The count is large enough that every lookup goes through the index rather than a walk of the
    // list.
    const int count = 200000;
    for (int i = 0; i < count; ++i) map.Set(cString(std::to_string(i).c_str()), cString("first"));
    // Every third key set again: it moves to the end with its new value.
    for (int i = 0; i < count; i += 3) map.Set(cString(std::to_string(i).c_str()), cString("again"));
    ASSERT_EQ(count, map.GetCount());
    // "0" was set again and moved to the end, so "1" is now first.
    EXPECT_STREQ("1", map.GetKeyAt(0).GetText());
    // The multiples of 3 below 200000 number (200000 + 2) / 3 = 66667, and "0" was the first of
    // them set again, so it sits at 200000 - 66667 = 133333.
    EXPECT_STREQ("0", map.GetKeyAt(count - (count + 2) / 3).GetText());
    // 199998 = 3 * 66666 was set again, but 199999 was not.
    EXPECT_STREQ("again", map.Get(cString("199998")).GetText());
    EXPECT_STREQ("first", map.Get(cString("199999")).GetText());

    struct Removal {
        int index;
        const char* key;
    } removals[] = {{0, "1"}, {count - 2, "199998"}, {1000, nullptr}};
    for (const Removal& removal : removals) {
        // The key must be read before RemoveAt, because afterwards that index holds a different
        // entry.
        std::string key = removal.key ? removal.key : map.GetKeyAt(removal.index).GetText();
        map.RemoveAt(removal.index);
        EXPECT_TRUE(map.Get(cString(key.c_str())).IsEmpty()) << key;
        map.Set(cString(key.c_str()), cString("back"));
        // A key that was removed and then set again lands at the end, like a new key.
        EXPECT_EQ(key, map.GetKeyAt(map.GetCount() - 1).GetText());
        EXPECT_STREQ("back", map.Get(cString(key.c_str())).GetText());
    }
    EXPECT_EQ(count, map.GetCount());
    // Clear must also empty the index, so "5" is not found until it is set again.
    map.Clear();
    EXPECT_TRUE(map.Get(cString("5")).IsEmpty());
    map.Set(cString("5"), cString("new"));
    EXPECT_EQ("5,", Keys(map));

    // Small maps, growing past the size where the index starts and shrinking back.
    for (int size : {15, 16, 17, 40}) {
        cMap small;
        for (int i = 0; i < size; ++i) small.Set(cString(std::to_string(i).c_str()), cString("v"));
        // Setting "0" again moves it to index size - 1 at every size, on both sides of the point
        // where the index starts.
        small.Set(cString("0"), cString("last"));
        EXPECT_EQ("0", std::string(small.GetKeyAt(size - 1).GetText())) << size;
        while (small.GetCount() > 1) small.RemoveAt(0);
        // Removing from the front until one entry remains leaves "0" with its value from the later
        // Set.
        EXPECT_STREQ("last", small.Get(cString("0")).GetText()) << size;
        EXPECT_TRUE(small.Get(cString("1")).IsEmpty()) << size;
        // Emptying the map completely and then adding a key must give a map that holds only that
        // key.
        small.RemoveAt(0);
        small.Set(cString("1"), cString("again"));
        EXPECT_EQ("1,", Keys(small)) << size;
        EXPECT_STREQ("again", small.Get(cString("1")).GetText()) << size;
    }
}

}  // namespace
