#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QuorexCloud {

// A string-keyed map that iterates in insertion order. Event parameter maps and name maps are
// small (a handful of entries), so a flat vector with a linear search beats a tree or a hash
// table, and copying one is a single allocation.
template <class V>
class OrderedMap {
  public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) {
            (*this)[entry.first] = entry.second;
        }
    }

    iterator begin() { return mEntries.begin(); }
    iterator end() { return mEntries.end(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    void clear() { mEntries.clear(); }
    void reserve(std::size_t count) { mEntries.reserve(count); }

    iterator find(std::string_view key) {
        return std::find_if(mEntries.begin(), mEntries.end(),
                            [key](const value_type& entry) { return entry.first == key; });
    }
    const_iterator find(std::string_view key) const {
        return std::find_if(mEntries.begin(), mEntries.end(),
                            [key](const value_type& entry) { return entry.first == key; });
    }
    bool contains(std::string_view key) const { return find(key) != end(); }

    // Appends key → value unless the key is present; the bool says whether it was added.
    template <class Value>
    std::pair<iterator, bool> emplace(std::string_view key, Value&& value) {
        if (const auto found = find(key); found != end()) {
            return {found, false};
        }
        mEntries.emplace_back(std::string(key), std::forward<Value>(value));
        return {std::prev(mEntries.end()), true};
    }

    V& operator[](std::string_view key) { return emplace(key, V{}).first->second; }

    V& at(std::string_view key) {
        const auto found = find(key);
        if (found == end()) {
            throw std::out_of_range("No entry for key: " + std::string(key));
        }
        return found->second;
    }
    const V& at(std::string_view key) const { return const_cast<OrderedMap&>(*this).at(key); }

    bool erase(std::string_view key) {
        const auto found = find(key);
        if (found == end()) {
            return false;
        }
        mEntries.erase(found);
        return true;
    }

    bool operator==(const OrderedMap&) const = default;

  private:
    std::vector<value_type> mEntries;
};

}  // namespace QuorexCloud
