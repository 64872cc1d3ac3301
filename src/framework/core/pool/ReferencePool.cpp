#include "framework/core/pool/ReferencePool.h"

#include "framework/core/log/TLogger.h"

namespace Vrel {
namespace {

struct Pools {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<ReferenceCollection>> collections;
};

Pools& State() {
    static Pools pools;
    return pools;
}

}  // namespace

ReferenceCollection& ReferencePool::CollectionOf(std::type_index pType,
                                                 ReferenceCollection::Factory pFactory) {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    auto found = pools.collections.find(pType);
    if (found == pools.collections.end()) {
        found = pools.collections
                    .emplace(pType, std::make_unique<ReferenceCollection>(pType, std::move(pFactory)))
                    .first;
    }
    return *found->second;
}

ReferenceCollection* ReferencePool::Existing(std::type_index pType) {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    auto found = pools.collections.find(pType);
    return found == pools.collections.end() ? nullptr : found->second.get();
}

IReference& ReferencePool::Get(const IReference& pReference) {
    ReferenceCollection* collection = Existing(typeid(pReference));
    if (!collection) {
        TLogger::ToEx("ReferenceType is invalid.");
    }
    return collection->Get();
}

void ReferencePool::Release(IReference* pReference) {
    if (!pReference) {
        TLogger::ToEx("Reference is invalid.");
    }
    ReferenceCollection* collection = Existing(typeid(*pReference));
    if (!collection) {
        TLogger::ToEx("Reference is invalid.");
    }
    collection->Release(*pReference);
}

void ReferencePool::ClearAll() {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    std::erase_if(pools.collections, [](auto& entry) {
        entry.second->Clear();
        return entry.second->countAll() == 0;
    });
}

std::size_t ReferencePool::count() {
    Pools& pools = State();
    std::lock_guard lock(pools.mutex);
    return pools.collections.size();
}

}  // namespace Vrel
