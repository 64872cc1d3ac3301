#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Vrel {

// A pool of reusable values (lists, buffers) that keep their storage between uses. Get moves a
// free value out to the caller; Release moves it back, so one value never has two holders.
template <class T>
class ObjectPool {
  public:
    using Callback = std::function<void(T&)>;

    ObjectPool(Callback pActionOnGet = {}, Callback pActionOnRelease = {}, int pLimits = -1)
        : mActionOnGet(std::move(pActionOnGet)),
          mActionOnRelease(std::move(pActionOnRelease)),
          mLimits(pLimits) {}

    std::size_t countAll() const { return mCountAll; }
    std::size_t countInactive() const { return mStack.size(); }

    T Get() {
        T item{};
        if (!mStack.empty()) {
            item = std::move(mStack.back());
            mStack.pop_back();
        } else {
            ++mCountAll;
        }
        if (mActionOnGet) {
            mActionOnGet(item);
        }
        return item;
    }

    void Release(T&& pItem) {
        if (mActionOnRelease) {
            mActionOnRelease(pItem);
        }
        if (mLimits > 0 && mStack.size() > static_cast<std::size_t>(mLimits)) {
            return;
        }
        mStack.push_back(std::move(pItem));
    }

    void Clear() {
        mStack.clear();
        mCountAll = 0;
    }

  private:
    std::vector<T> mStack;
    Callback mActionOnGet;
    Callback mActionOnRelease;
    int mLimits;
    std::size_t mCountAll = 0;
};

}  // namespace Vrel
