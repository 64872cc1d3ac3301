#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "framework/core/pool/ReferenceCollection.h"

namespace Vrel {

// Process-wide pools of reusable records, one collection per record type. Finding a type's
// collection is locked; the collections themselves belong to the main thread.
class ReferencePool {
  public:
    template <class T>
    static T& Get() {
        return Collection<T>().template Get<T>();
    }
    // A record of the same type as the given one.
    static IReference& Get(const IReference& pReference);
    static void Release(IReference* pReference);
    static void Release(IReference& pReference) { Release(&pReference); }

    // Frees every waiting record. A collection whose records are all home goes away; one with
    // records still handed out stays, so they can come back.
    static void ClearAll();
    static std::size_t count();

    template <class T>
    static ReferenceCollection& Collection() {
        static_assert(std::is_base_of_v<IReference, T>, "pooled records implement IReference");
        return CollectionOf(typeid(T), [] { return std::unique_ptr<IReference>(std::make_unique<T>()); });
    }

  private:
    static ReferenceCollection& CollectionOf(std::type_index pType, ReferenceCollection::Factory pFactory);
    static ReferenceCollection* Existing(std::type_index pType);
};

}  // namespace Vrel
