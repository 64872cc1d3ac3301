#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "framework/core/pool/ReferenceCollection.h"

namespace Vrel {

// Pools of reusable records, one collection per record type. Finding a type's collection is
// locked; the collections themselves belong to the main thread.
class ReferencePools {
  public:
    template <class T>
    T& Get() {
        return Collection<T>().template Get<T>();
    }
    // A record of the same type as the given one.
    IReference& Get(const IReference& pReference);
    void Release(IReference* pReference);
    void Release(IReference& pReference) { Release(&pReference); }

    // Frees every waiting record. A collection whose records are all home goes away; one with
    // records still handed out stays, so they can come back.
    void ClearAll();
    std::size_t count() const;

    template <class T>
    ReferenceCollection& Collection() {
        static_assert(std::is_base_of_v<IReference, T>, "pooled records implement IReference");
        return CollectionOf(typeid(T), [] { return std::unique_ptr<IReference>(std::make_unique<T>()); });
    }

  private:
    ReferenceCollection& CollectionOf(std::type_index pType, ReferenceCollection::Factory pFactory);
    ReferenceCollection* Existing(std::type_index pType);

    mutable std::mutex mMutex;
    std::unordered_map<std::type_index, std::unique_ptr<ReferenceCollection>> mCollections;
};

// The process's pools (those of the framework in the current process context).
class ReferencePool {
  public:
    template <class T>
    static T& Get() {
        return Shared().template Get<T>();
    }
    static IReference& Get(const IReference& pReference) { return Shared().Get(pReference); }
    static void Release(IReference* pReference) { Shared().Release(pReference); }
    static void Release(IReference& pReference) { Shared().Release(&pReference); }

    static void ClearAll();
    static std::size_t count();

    template <class T>
    static ReferenceCollection& Collection() {
        return Shared().template Collection<T>();
    }

    static ReferencePools& Shared();
};

}  // namespace Vrel
