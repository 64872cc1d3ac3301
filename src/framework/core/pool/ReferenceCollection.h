#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "framework/core/log/TLogger.h"
#include "framework/core/pool/IReference.h"

namespace Vrel {

// The pool of one record type. It owns every record it created: free ones wait on a stack,
// handed-out ones are borrowed by their holder until released.
class ReferenceCollection {
  public:
    using Factory = std::function<std::unique_ptr<IReference>()>;

    ReferenceCollection(std::type_index pType, Factory pFactory);

    std::type_index ReferenceType() const { return mReferenceType; }
    std::size_t countAll() const { return mAll.size(); }
    std::size_t countInactive() const { return mStack.size(); }
    std::size_t countActive() const { return mAll.size() - mStack.size(); }

    IReference& Get();
    template <class T>
    T& Get();

    // A record already in the pool is left alone; a record this collection did not create is a
    // programming error ("Reference is invalid.").
    void Release(IReference& pReference);
    // Frees the waiting records. Records still handed out stay alive and counted: their holders
    // keep using them and may release them later.
    void Clear();

  private:
    std::type_index mReferenceType;
    Factory mFactory;
    std::vector<std::unique_ptr<IReference>> mAll;
    std::vector<IReference*> mStack;
};

template <class T>
T& ReferenceCollection::Get() {
    if (std::type_index(typeid(T)) != mReferenceType) {
        TLogger::ToEx("Type is invalid.");
    }
    return static_cast<T&>(Get());
}

}  // namespace Vrel
