/*
 * Stores values in nodes that never move, so callers can hold a node and insert or remove around
 * it without a search. The list owns its nodes in one vector, the links give their order, and a
 * second vector names the nodes waiting for reuse. Every insertion ends in one linking step, which
 * takes a waiting node or makes a new one, and every removal in one unlinking step, which empties
 * the node and sets it waiting. Both raise a version number by which iterators notice changes. The
 * range type views a stretch of nodes between two border nodes and owns nothing.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/core/log/TLogger.h"

namespace Vrel {

template <class T>
class CusLinkedList;

template <class T>
class CusLinkedListNode {
  public:
    // Writing through this reference does not raise the list's version, so values may be changed
    // during iteration.
    T& Value() { return mValue; }
    const T& Value() const { return mValue; }
    // Neighbours inside the list; none at either end.
    CusLinkedListNode* Next() const { return mNext; }
    CusLinkedListNode* Previous() const { return mPrevious; }
    // A removed node still remembers its owner in mList, so mInList decides whether a list is
    // reported.
    const CusLinkedList<T>* List() const { return mInList ? mList : nullptr; }

  private:
    friend class CusLinkedList<T>;
    T mValue{};
    CusLinkedListNode* mNext = nullptr;
    CusLinkedListNode* mPrevious = nullptr;
    CusLinkedList<T>* mList = nullptr;
    // Null neighbours cannot show that a node is out of the list, because a list's single node has
    // none either.
    bool mInList = false;
};

// A doubly linked list that keeps removed nodes for reuse, so a list whose length goes up and
// down in steady state allocates nothing. Nodes stay where they are while the list changes
// around them; iterating while the list changes is a framework error.
template <class T>
class CusLinkedList {
  public:
    using Node = CusLinkedListNode<T>;

    CusLinkedList() = default;
    CusLinkedList(const CusLinkedList&) = delete;
    CusLinkedList& operator=(const CusLinkedList&) = delete;

    std::size_t Count() const { return mCount; }
    std::size_t CachedNodeCount() const { return mCachedNodes.size(); }
    Node* first() const { return mFirst; }
    Node* last() const { return mLast; }

    Node* Add(T pValue) { return AddLast(std::move(pValue)); }
    Node* AddLast(T pValue) { return LinkBefore(nullptr, std::move(pValue)); }
    // On an empty list mFirst is null, which LinkBefore takes as the end; with no nodes, front and
    // end are the same place.
    Node* AddFirst(T pValue) { return LinkBefore(mFirst, std::move(pValue)); }
    Node* AddBefore(Node* pNode, T pValue) { return LinkBefore(Checked(pNode), std::move(pValue)); }
    // After the last node mNext is null, so this turns into an append.
    Node* AddAfter(Node* pNode, T pValue) { return LinkBefore(Checked(pNode)->mNext, std::move(pValue)); }

    // Takes out the first equal value; later duplicates stay.
    bool Remove(const T& pValue) {
        Node* node = Find(pValue);
        if (!node) {
            return false;
        }
        Unlink(node);
        return true;
    }
    void Remove(Node* pNode) { Unlink(Checked(pNode)); }
    void RemoveFirst() {
        if (!mFirst) {
            TLogger::ToEx("First is invalid.");
        }
        Unlink(mFirst);
    }
    void RemoveLast() {
        if (!mLast) {
            TLogger::ToEx("Last is invalid.");
        }
        Unlink(mLast);
    }
    void Clear() {
        while (mFirst) {
            Unlink(mFirst);
        }
    }
    // Frees the nodes kept for reuse.
    void ClearCachedNodes() {
        // Pointers to removed nodes that callers still hold dangle after this. Linked nodes keep
        // their addresses, as only the owning pointers shift in the vector.
        std::erase_if(mStorage, [](const std::unique_ptr<Node>& node) { return !node->mInList; });
        // These entries point at the nodes just freed, so Acquire must not find them.
        mCachedNodes.clear();
    }

    Node* Find(const T& pValue) const {
        for (Node* node = mFirst; node; node = node->mNext) {
            if (node->mValue == pValue) {
                return node;
            }
        }
        return nullptr;
    }
    Node* FindLast(const T& pValue) const {
        for (Node* node = mLast; node; node = node->mPrevious) {
            if (node->mValue == pValue) {
                return node;
            }
        }
        return nullptr;
    }
    bool Contains(const T& pValue) const { return Find(pValue) != nullptr; }
    void CopyTo(std::span<T> pTarget, std::size_t pIndex) const {
        // The first test keeps the subtraction from wrapping below zero. With a target of 5, index
        // 2 and 4 values, 5 - 2 = 3 is less than 4, so the error is raised before anything is
        // copied.
        if (pIndex > pTarget.size() || pTarget.size() - pIndex < mCount) {
            TLogger::ToEx("Copy target is too small.");
        }
        for (Node* node = mFirst; node; node = node->mNext) {
            pTarget[pIndex++] = node->mValue;
        }
    }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        Iterator(const CusLinkedList* pList, Node* pNode)
            : mList(pList), mNode(pNode), mVersion(pList->mVersion) {}
        const T& operator*() const { return mNode->mValue; }
        const T* operator->() const { return &mNode->mValue; }
        Iterator& operator++() {
            // Tested before the step, because a removed node has lost its mNext and the walk would
            // otherwise end early without a sign. Reading the current value makes no such test.
            if (mList->mVersion != mVersion) {
                TLogger::ToEx("Linked list changed during iteration.");
            }
            mNode = mNode->mNext;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return mNode == other.mNode; }

      private:
        const CusLinkedList* mList = nullptr;
        Node* mNode = nullptr;
        std::uint64_t mVersion = 0;
    };
    Iterator begin() const { return Iterator(this, mFirst); }
    Iterator end() const { return Iterator(this, nullptr); }

  private:
    // Rejects null, nodes of another list and nodes waiting for reuse, then returns the node so
    // that callers can go on in the same expression.
    Node* Checked(Node* pNode) const {
        if (!pNode || pNode->mList != this || !pNode->mInList) {
            TLogger::ToEx("Node is invalid.");
        }
        return pNode;
    }

    // The node removed last is reused first. Its links are null whether it is new or reused, and
    // LinkBefore sets them.
    Node* Acquire(T pValue) {
        Node* node = nullptr;
        if (!mCachedNodes.empty()) {
            node = mCachedNodes.back();
            mCachedNodes.pop_back();
        } else {
            mStorage.push_back(std::make_unique<Node>());
            node = mStorage.back().get();
            node->mList = this;
        }
        node->mValue = std::move(pValue);
        node->mInList = true;
        return node;
    }

    // Inserts before `pNext`, or at the end when it is none.
    Node* LinkBefore(Node* pNext, T pValue) {
        Node* node = Acquire(std::move(pValue));
        // With A and B linked, inserting X before B finds A here; A's mNext and B's mPrevious then
        // become X. Where a neighbour is absent, mFirst or mLast is set instead.
        Node* previous = pNext ? pNext->mPrevious : mLast;
        node->mPrevious = previous;
        node->mNext = pNext;
        (previous ? previous->mNext : mFirst) = node;
        (pNext ? pNext->mPrevious : mLast) = node;
        ++mCount;
        ++mVersion;
        return node;
    }

    // The node must be linked in this list; this is not tested here, so outside nodes have to pass
    // Checked first. The neighbours are joined before the node's own links are cleared, as those
    // links are what finds them.
    void Unlink(Node* pNode) {
        (pNode->mPrevious ? pNode->mPrevious->mNext : mFirst) = pNode->mNext;
        (pNode->mNext ? pNode->mNext->mPrevious : mLast) = pNode->mPrevious;
        pNode->mNext = nullptr;
        pNode->mPrevious = nullptr;
        // Lets go of what the value holds now instead of when the node is reused.
        pNode->mValue = T{};
        pNode->mInList = false;
        mCachedNodes.push_back(pNode);
        --mCount;
        ++mVersion;
    }

    std::vector<std::unique_ptr<Node>> mStorage;
    std::vector<Node*> mCachedNodes;
    Node* mFirst = nullptr;
    Node* mLast = nullptr;
    std::size_t mCount = 0;
    // Goes up on linking and unlinking alike, so an add followed by a remove is still noticed
    // although the count is back where it was.
    std::uint64_t mVersion = 0;
};

// The consecutive nodes from `first` up to, not including, `end`.
template <class T>
class CusLinkedListRange {
  public:
    using Node = CusLinkedListNode<T>;

    CusLinkedListRange() = default;
    // An empty range cannot be built from two nodes, and a null end is refused, so a range
    // reaching the list's tail needs a node after its last value. The end must come after the
    // first node in the same list.
    CusLinkedListRange(Node* pFirst, Node* pEnd) : mFirst(pFirst), mEnd(pEnd) {
        if (!pFirst || !pEnd || pFirst == pEnd) {
            TLogger::ToEx("Range is invalid.");
        }
    }

    bool isValid() const { return mFirst && mEnd && mFirst != mEnd; }
    Node* first() const { return mFirst; }
    Node* end_node() const { return mEnd; }

    // Walks the nodes, so the cost grows with the range, and values inserted before mEnd later are
    // counted too. A default range gives 0.
    std::size_t Count() const {
        std::size_t count = 0;
        for (Node* node = mFirst; node && node != mEnd; node = node->Next()) {
            ++count;
        }
        return count;
    }
    bool Contains(const T& pValue) const {
        for (Node* node = mFirst; node && node != mEnd; node = node->Next()) {
            if (node->Value() == pValue) {
                return true;
            }
        }
        return false;
    }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        explicit Iterator(Node* pNode) : mNode(pNode) {}
        const T& operator*() const { return mNode->Value(); }
        Iterator& operator++() {
            // Follows the link without a version check, so the current node must stay linked until
            // this step is done.
            mNode = mNode->Next();
            return *this;
        }
        bool operator==(const Iterator& other) const { return mNode == other.mNode; }

      private:
        Node* mNode = nullptr;
    };
    Iterator begin() const { return Iterator(mFirst); }
    Iterator end() const { return Iterator(mEnd); }

  private:
    Node* mFirst = nullptr;
    Node* mEnd = nullptr;
};

}  // namespace Vrel
