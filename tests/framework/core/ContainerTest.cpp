/*
 * Exercises the framework's containers: a linked list that reuses its nodes, a multi-value
 * dictionary built on that list, a list with forgiving end access, and a dictionary that keeps
 * insertion order. Each test changes a container step by step and compares its whole contents, so
 * broken links or a wrong order show up. Misuse is checked through the text of the error raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/container/CusLinkedList.h"
#include "framework/core/container/CusListDictionary.h"
#include "framework/core/container/CusMultiDictionary.h"
#include "framework/core/container/ExList.h"
#include "framework/core/log/LuGameException.h"
#include "framework/support/FrameworkError.h"

namespace Vrel {
namespace {

// Walks the real node chain from begin to end, so a bad link shows up as missing or misplaced
// values.
template <class T>
std::vector<T> Items(const CusLinkedList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

using testing::ErrorOf;

TEST(CusLinkedListTest, RemovedNodesAreReusedAndListStaysLinked) {
    CusLinkedList<int> list;
    auto* two = list.Add(2);
    list.AddFirst(1);
    list.AddAfter(two, 4);
    // The list is 1, 2, 4 at this point, so inserting before the last node puts 3 in its place.
    list.AddBefore(list.last(), 3);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(list.Remove(3));
    EXPECT_FALSE(list.Remove(9));
    list.RemoveFirst();
    list.RemoveLast();
    EXPECT_EQ(Items(list), (std::vector<int>{2}));
    // The three removals each parked a node. Add takes one back, leaving 2, and Clear parks the
    // two live nodes beside them, making 4.
    EXPECT_EQ(list.CachedNodeCount(), 3u);
    auto* reused = list.Add(5);
    EXPECT_EQ(list.CachedNodeCount(), 2u);
    // A reused node must get fresh links, not keep those from its earlier place.
    EXPECT_EQ(reused->Previous(), two);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.CachedNodeCount(), 4u);
    list.ClearCachedNodes();
    EXPECT_EQ(list.CachedNodeCount(), 0u);
}

TEST(CusLinkedListTest, MisuseIsAFrameworkErrorNotUndefinedBehaviour) {
    CusLinkedList<int> list;
    CusLinkedList<int> other;
    auto* foreign = other.Add(1);
    EXPECT_EQ(ErrorOf([&] { list.RemoveFirst(); }), "TT_First is invalid.");
    EXPECT_EQ(ErrorOf([&] { list.RemoveLast(); }), "TT_Last is invalid.");
    EXPECT_EQ(ErrorOf([&] { list.Remove(foreign); }), "TT_Node is invalid.");
    list.Add(1);
    list.Add(2);
    EXPECT_EQ(ErrorOf([&] {
                  for (int value : list) {
                      // The change is noticed when the loop moves on, so the first Add succeeds
                      // and the next step raises the error.
                      list.Add(value);
                  }
              }),
              "TT_Linked list changed during iteration.");
    std::vector<int> small(1);
    EXPECT_EQ(ErrorOf([&] { list.CopyTo(small, 0); }), "TT_Copy target is too small.");
    EXPECT_EQ(ErrorOf([] { CusLinkedListRange<int>(nullptr, nullptr); }), "TT_Range is invalid.");
}

TEST(CusMultiDictionaryTest, ValuesOfAKeyShareOneListWithEndMarkers) {
    CusMultiDictionary<int, std::string> map;
    map.Add(1, "a");
    map.Add(2, "c");
    map.Add(1, "b");
    // Each key's run ends in a default-constructed marker, here an empty string. The late "b" goes
    // in before key 1's marker, not at the end of the list.
    EXPECT_EQ(Items(map.Values()), (std::vector<std::string>{"a", "b", "", "c", ""}));
    EXPECT_EQ(map.Count(), 2u);

    // Removing the first value of a run must move the start of the range on to "b"; the count
    // leaves out the marker.
    EXPECT_TRUE(map.Remove(1, "a"));
    CusMultiDictionary<int, std::string>::Range range;
    ASSERT_TRUE(map.TryGetValue(1, range));
    EXPECT_EQ(range.first()->Value(), "b");
    EXPECT_EQ(range.Count(), 1u);
    EXPECT_FALSE(map.Remove(1, "c"));  // c belongs to key 2
    // Taking a key's last value also removes the key and its marker, so only "c" and its marker
    // remain.
    EXPECT_TRUE(map.Remove(1, "b"));
    EXPECT_FALSE(map.Contains(1));
    EXPECT_EQ(Items(map.Values()), (std::vector<std::string>{"c", ""}));

    map.Add(2, "d");
    EXPECT_TRUE(map.Contains(2, "d"));
    EXPECT_TRUE(map.RemoveAll(2));
    EXPECT_EQ(map.Count(), 0u);
    EXPECT_EQ(map.Values().Count(), 0u);
}

TEST(ExListTest, EmptyValuesOnEmptyListsAndCheckedIndexing) {
    ExList<int> list;
    EXPECT_EQ(list.PopFirst(), 0);
    EXPECT_EQ(list.PopLast(), 0);
    EXPECT_EQ(list.GetFirst(), 0);
    EXPECT_EQ(list.GetLast(), 0);
    EXPECT_TRUE(list.AddNoMul(4));
    EXPECT_FALSE(list.AddNoMul(4));
    list.push_back(5);
    EXPECT_EQ(list.PopFirst(), 4);
    EXPECT_EQ(list.Get(0), 5);
    // Only the 5 is left after the pop, so index 1 is the first one out of range.
    EXPECT_EQ(ErrorOf([&] { list.Get(1); }), "TT_Index 1 is out of range (count 1).");
}

TEST(CusListDictionaryTest, KeepsInsertionOrderThroughReplaceAndRemove) {
    CusListDictionary<std::string, int> dict(4);
    dict.Add("a", 1);
    dict.Add("b", 2);
    dict.Add("c", 3);
    dict.Set("a", 10);
    EXPECT_EQ(dict.GetList(), (std::vector<int>{10, 2, 3}));
    EXPECT_TRUE(dict.Remove("b"));
    // Removing "b" closes the gap, moving "c" from index 2 to 1, and the stored key positions have
    // to follow.
    EXPECT_EQ(dict.GetIndexByKey("c"), 1);
    EXPECT_EQ(dict.GetIndexByKey("b"), -1);
    EXPECT_EQ(dict.GetByKey("b"), 0);
    EXPECT_EQ(dict.GetByIndex(-1), 0);
    EXPECT_EQ(dict.GetByIndex(2), 0);
    EXPECT_EQ(dict[1], 3);
    // The named getters return 0 for a bad index, whereas the index operator throws.
    EXPECT_THROW(dict[2], LuGameException);
    // The list part has no separators: 10 and 3 print as 103.
    EXPECT_EQ(dict.ToString(), "[Dict]\n[a-10][c-3]\n[List]\n103\n");
}

}  // namespace
}  // namespace Vrel
