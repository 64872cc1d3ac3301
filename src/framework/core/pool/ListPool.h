#pragma once

#include "framework/core/container/ExList.h"
#include "framework/core/pool/ObjectPool.h"

namespace Vrel {

// Reusable scratch lists of one element type (main thread only). A released list is emptied and
// keeps its capacity for the next holder.
template <class T>
class ListPool {
  public:
    static ExList<T> Get() { return Pool().Get(); }
    static void Release(ExList<T>&& pList) { Pool().Release(std::move(pList)); }
    static ObjectPool<ExList<T>>& Pool() {
        static ObjectPool<ExList<T>> sPool({}, [](ExList<T>& list) { list.clear(); });
        return sPool;
    }
};

}  // namespace Vrel
