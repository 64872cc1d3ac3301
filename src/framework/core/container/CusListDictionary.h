/*
 * Pairs a hash map from key to position with two vectors, one of values and one of keys, that
 * share those positions. A lookup by key goes through the map to a position and then to the value,
 * while a lookup by index goes straight to the values. Adding and removing must keep all three in
 * step. Removal closes the gap and renumbers, so its cost grows with the number of entries.
 */
#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/log/TLogger.h"

namespace Vrel {

// A dictionary that also keeps its values in insertion order, for callers that look up by key
// and walk by index.
template <class K, class V>
class CusListDictionary {
  public:
    explicit CusListDictionary(std::size_t pCapacity = 0) {
        mDic.reserve(pCapacity);
        mList.reserve(pCapacity);
        mKeys.reserve(pCapacity);
    }

    std::size_t Count() const { return mList.size(); }

    void Add(const K& pKey, V pValue) {
        auto found = mDic.find(pKey);
        if (found != mDic.end()) {
            // A known key keeps its position; its old value is replaced.
            mList[found->second] = std::move(pValue);
            return;
        }
        // The size before the push is the new value's index, so the map entry is made first.
        mDic.emplace(pKey, mList.size());
        mKeys.push_back(pKey);
        mList.push_back(std::move(pValue));
    }
    void Set(const K& pKey, V pValue) { Add(pKey, std::move(pValue)); }

    bool Remove(const K& pKey) {
        auto found = mDic.find(pKey);
        if (found == mDic.end()) {
            return false;
        }
        // Copied out because erasing the map entry invalidates the iterator.
        const std::size_t index = found->second;
        mDic.erase(found);
        mList.erase(mList.begin() + static_cast<std::ptrdiff_t>(index));
        mKeys.erase(mKeys.begin() + static_cast<std::ptrdiff_t>(index));
        // Values behind the gap have moved down by one. With a, b, c at 0, 1, 2, removing b leaves
        // a at 0 and turns c's 2 into 1.
        for (auto& [key, position] : mDic) {
            if (position > index) {
                --position;
            }
        }
        return true;
    }

    // A missing key and a stored empty value look alike here; TryGetValue tells them apart.
    V GetByKey(const K& pKey) const {
        auto found = mDic.find(pKey);
        return found == mDic.end() ? V{} : mList[found->second];
    }
    bool TryGetValue(const K& pKey, V& pValue) const {
        auto found = mDic.find(pKey);
        if (found == mDic.end()) {
            return false;
        }
        pValue = mList[found->second];
        return true;
    }
    long GetIndexByKey(const K& pKey) const {
        auto found = mDic.find(pKey);
        return found == mDic.end() ? -1 : static_cast<long>(found->second);
    }
    // None outside the list.
    V GetByIndex(long pIndex) const {
        // The -1 that GetIndexByKey gives for a missing key ends here too and yields the empty
        // value.
        if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= mList.size()) {
            return V{};
        }
        return mList[static_cast<std::size_t>(pIndex)];
    }
    // Outside the list it is a framework error.
    V& operator[](std::size_t pIndex) {
        if (pIndex >= mList.size()) {
            TLogger::ToEx("Index " + std::to_string(pIndex) + " is out of range (count " +
                          std::to_string(mList.size()) + ").");
        }
        return mList[pIndex];
    }
    bool Contains(const K& pKey) const { return mDic.contains(pKey); }
    void Clear() {
        mDic.clear();
        mList.clear();
        mKeys.clear();
    }
    // Swapping with empty temporaries gives up the storage as well, where Clear keeps the vectors'
    // capacity. The dictionary can be filled again afterwards.
    void Dispose() {
        std::unordered_map<K, std::size_t>().swap(mDic);
        std::vector<V>().swap(mList);
        std::vector<K>().swap(mKeys);
    }
    const std::vector<V>& GetList() const { return mList; }

    auto begin() const { return mList.begin(); }
    auto end() const { return mList.end(); }

    std::string ToString() const {
        std::ostringstream text;
        text << "[Dict]\n";
        for (std::size_t i = 0; i < mList.size(); ++i) {
            // With a=1 and b=2 this line writes [a-1][b-2], and the list part below writes 12.
            text << "[" << mKeys[i] << "-" << mList[i] << "]";
        }
        text << "\n[List]\n";
        for (const V& value : mList) {
            text << value;
        }
        text << "\n";
        return text.str();
    }

  private:
    std::unordered_map<K, std::size_t> mDic;
    std::vector<V> mList;
    std::vector<K> mKeys;
};

}  // namespace Vrel
