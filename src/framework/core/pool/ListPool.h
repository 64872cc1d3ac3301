#pragma once

#include <memory>

#include "framework/core/container/ExList.h"
#include "framework/core/module/FrameworkShared.h"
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
        std::shared_ptr<void>& slot = FrameworkShared::Of().lists[typeid(T)];
        if (!slot) {
            slot = std::make_shared<ObjectPool<ExList<T>>>(nullptr, [](ExList<T>& list) { list.clear(); });
        }
        return *static_cast<ObjectPool<ExList<T>>*>(slot.get());
    }
};

}  // namespace Vrel
