/*
 * Finds the collection for a record's type and forwards to it. Collections are created on first
 * typed use, while the untyped Get and Release only look up existing ones. The mutex covers the
 * map alone, not the use of a collection after it is returned.
 */
#include "framework/core/pool/ReferencePool.h"

#include "framework/core/log/TLogger.h"
#include "framework/core/module/FrameworkShared.h"

namespace Vrel {

ReferenceCollection& ReferencePools::CollectionOf(std::type_index pType,
                                                  ReferenceCollection::Factory pFactory) {
    std::lock_guard lock(mMutex);
    auto found = mCollections.find(pType);
    if (found == mCollections.end()) {
        // The factory is kept only when the type is new; for a known type it is discarded.
        found = mCollections.emplace(pType, std::make_unique<ReferenceCollection>(pType, std::move(pFactory)))
                    .first;
    }
    return *found->second;
}

ReferenceCollection* ReferencePools::Existing(std::type_index pType) {
    std::lock_guard lock(mMutex);
    auto found = mCollections.find(pType);
    return found == mCollections.end() ? nullptr : found->second.get();
}

IReference& ReferencePools::Get(const IReference& pReference) {
    // typeid on a polymorphic reference gives the dynamic type, so a record passed as IReference
    // still finds its own collection.
    ReferenceCollection* collection = Existing(typeid(pReference));
    if (!collection) {
        TLogger::ToEx("ReferenceType is invalid.");
    }
    return collection->Get();
}

void ReferencePools::Release(IReference* pReference) {
    if (!pReference) {
        TLogger::ToEx("Reference is invalid.");
    }
    ReferenceCollection* collection = Existing(typeid(*pReference));
    if (!collection) {
        TLogger::ToEx("Reference is invalid.");
    }
    collection->Release(*pReference);
}

void ReferencePools::ClearAll() {
    std::lock_guard lock(mMutex);
    // With 5 records of which 2 are handed out, Clear frees 3 and countAll is 2, so the collection
    // stays. Records are destroyed under the lock, so their destructors must not call back into
    // these pools.
    std::erase_if(mCollections, [](auto& entry) {
        entry.second->Clear();
        return entry.second->countAll() == 0;
    });
}

std::size_t ReferencePools::count() const {
    std::lock_guard lock(mMutex);
    return mCollections.size();
}

ReferencePools& ReferencePool::Shared() {
    return FrameworkShared::Of().references;
}

void ReferencePool::ClearAll() {
    if (FrameworkShared* shared = FrameworkShared::Existing()) {
        shared->references.ClearAll();
    }
}

std::size_t ReferencePool::count() {
    const FrameworkShared* shared = FrameworkShared::Existing();
    return shared ? shared->references.count() : 0;
}

}  // namespace Vrel
