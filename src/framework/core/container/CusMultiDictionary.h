/*
 * Finds a key's values through a hash map whose entries are ranges over one linked list. Adding to
 * a known key inserts just before its end marker, and a new key appends a value and a marker at
 * the list's tail. Removal keeps map and list in step: a range must never start at an unlinked
 * node, and a key with no values left loses its marker and its entry.
 */
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

#include "framework/core/container/CusLinkedList.h"

namespace Vrel {

// A multimap keeping each key's values in insertion order inside one shared linked list: a key's
// values are consecutive and followed by an end-marker node holding the empty value.
template <class K, class V>
class CusMultiDictionary {
  public:
    using Range = CusLinkedListRange<V>;
    using Node = CusLinkedListNode<V>;

    std::size_t Count() const { return mDictionary.size(); }
    // The end markers are in here too: two keys with three values in all give five nodes.
    const CusLinkedList<V>& Values() const { return mLinkedList; }

    void Add(const K& pKey, V pValue) {
        auto found = mDictionary.find(pKey);
        if (found != mDictionary.end()) {
            // The new node lands inside the range, whose border nodes stay the same, so the map
            // entry needs no update.
            mLinkedList.AddBefore(found->second.end_node(), std::move(pValue));
            return;
        }
        Node* first = mLinkedList.AddLast(std::move(pValue));
        Node* end = mLinkedList.AddLast(V{});
        mDictionary.emplace(pKey, Range(first, end));
    }

    // The first node of the key's range holding the value, or none.
    Node* FindNode(const K& pKey, const V& pValue) const {
        auto found = mDictionary.find(pKey);
        if (found == mDictionary.end()) {
            return nullptr;
        }
        // Stops before the marker, so searching for the empty value does not match it.
        for (Node* node = found->second.first(); node != found->second.end_node(); node = node->Next()) {
            if (node->Value() == pValue) {
                return node;
            }
        }
        return nullptr;
    }

    bool Remove(const K& pKey, const V& pValue) {
        Node* node = FindNode(pKey, pValue);
        if (!node) {
            return false;
        }
        auto found = mDictionary.find(pKey);
        Node* end = found->second.end_node();
        // The range has to leave this node while its link is still there, since unlinking clears
        // it. If the marker comes next, this was the key's last value.
        if (node == found->second.first()) {
            Node* next = node->Next();
            if (next == end) {
                mLinkedList.Remove(end);
                mDictionary.erase(found);
            } else {
                found->second = Range(next, end);
            }
        }
        mLinkedList.Remove(node);
        return true;
    }

    bool RemoveAll(const K& pKey) {
        auto found = mDictionary.find(pKey);
        if (found == mDictionary.end()) {
            return false;
        }
        Node* end = found->second.end_node();
        for (Node* node = found->second.first(); node != end;) {
            // Read before the removal, which sets the node's link to null.
            Node* next = node->Next();
            mLinkedList.Remove(node);
            node = next;
        }
        mLinkedList.Remove(end);
        mDictionary.erase(found);
        return true;
    }

    bool Contains(const K& pKey) const { return mDictionary.contains(pKey); }
    bool Contains(const K& pKey, const V& pValue) const { return FindNode(pKey, pValue) != nullptr; }
    // Hands out a copy of the two border nodes. Later adds to the key show up in it, but once the
    // key's first value is removed it must be fetched again.
    bool TryGetValue(const K& pKey, Range& pRange) const {
        auto found = mDictionary.find(pKey);
        if (found == mDictionary.end()) {
            return false;
        }
        pRange = found->second;
        return true;
    }
    void Clear() {
        mDictionary.clear();
        mLinkedList.Clear();
    }

    auto begin() const { return mDictionary.begin(); }
    auto end() const { return mDictionary.end(); }

  private:
    // Cannot be copied, which makes this class uncopyable too; copied ranges would point into the
    // other object's nodes.
    CusLinkedList<V> mLinkedList;
    std::unordered_map<K, Range> mDictionary;
};

}  // namespace Vrel
