#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "framework/core/log/TLogger.h"

namespace Vrel {

// A growable list with the framework's small additions. Reading outside the list is a
// programming error raised as a framework error, never undefined behaviour.
template <class T>
class ExList : public std::vector<T> {
  public:
    static constexpr std::size_t kDefaultCapacity = 10;

    ExList() { this->reserve(kDefaultCapacity); }
    explicit ExList(std::size_t pCapacity) { this->reserve(pCapacity); }
    ExList(std::initializer_list<T> pItems) : std::vector<T>(pItems) {}

    // Appends only when the item is not already present.
    bool AddNoMul(const T& pItem) {
        if (std::find(this->begin(), this->end(), pItem) != this->end()) {
            return false;
        }
        this->push_back(pItem);
        return true;
    }

    T& Get(std::size_t pIndex) {
        CheckIndex(pIndex);
        return (*this)[pIndex];
    }
    const T& Get(std::size_t pIndex) const {
        CheckIndex(pIndex);
        return (*this)[pIndex];
    }

    // These four give the type's empty value on an empty list.
    T PopLast() {
        if (this->empty()) {
            return T{};
        }
        T item = std::move(this->back());
        this->pop_back();
        return item;
    }
    T PopFirst() {
        if (this->empty()) {
            return T{};
        }
        T item = std::move(this->front());
        this->erase(this->begin());
        return item;
    }
    T GetLast() const { return this->empty() ? T{} : this->back(); }
    T GetFirst() const { return this->empty() ? T{} : this->front(); }

  private:
    void CheckIndex(std::size_t pIndex) const {
        if (pIndex >= this->size()) {
            TLogger::ToEx("Index " + std::to_string(pIndex) + " is out of range (count " +
                          std::to_string(this->size()) + ").");
        }
    }
};

}  // namespace Vrel
