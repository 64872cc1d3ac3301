/*
 * Recycles records of one type: Get takes the most recently released one or has the factory make
 * another, and Release resets it and stacks it again. Ownership stays in mAll throughout; mStack
 * holds plain pointers into it, and a record's mInPool flag must agree with its presence there.
 */
#include "framework/core/pool/ReferenceCollection.h"

#include <algorithm>

namespace Vrel {

ReferenceCollection::ReferenceCollection(std::type_index pType, Factory pFactory)
    : mReferenceType(pType), mFactory(std::move(pFactory)) {}

IReference& ReferenceCollection::Get() {
    IReference* record = nullptr;
    if (!mStack.empty()) {
        record = mStack.back();
        mStack.pop_back();
    } else {
        std::unique_ptr<IReference> created = mFactory();
        if (!created) {
            TLogger::ToEx("ReferenceType is invalid.");
        }
        created->mCollection = this;
        record = created.get();
        mAll.push_back(std::move(created));
    }
    record->mInPool = false;
    record->Born();
    return *record;
}

void ReferenceCollection::Release(IReference& pReference) {
    if (pReference.mCollection != this) {
        TLogger::ToEx("Reference is invalid.");
    }
    if (pReference.mInPool) {
        return;
    }
    pReference.Clear();
    pReference.mInPool = true;
    mStack.push_back(&pReference);
}

void ReferenceCollection::Clear() {
    // Destroys what mStack points to, so the stack has to be emptied in the same call.
    std::erase_if(mAll, [](const std::unique_ptr<IReference>& record) { return record->mInPool; });
    mStack.clear();
}

}  // namespace Vrel
