/*
 * Holds weak references to node lists owned elsewhere and edits those lists in place as objects or
 * the world go away. A list whose owner is gone fails to lock and is skipped, and Watch drops such
 * leftovers before it adds a list.
 */
#include "framework/core/saver/SaverNodeWatch.h"

#include <algorithm>

namespace Vrel {

SaverNodeWatch::SaverNodeWatch(engine::World&) {}

SaverNodeWatch::~SaverNodeWatch() {
    for (const std::weak_ptr<SaverNodeList>& watched : mLists) {
        if (const auto list = watched.lock()) {
            list->clear();
        }
    }
}

void SaverNodeWatch::Watch(const std::shared_ptr<SaverNodeList>& pList) {
    std::erase_if(mLists, [](const std::weak_ptr<SaverNodeList>& watched) { return watched.expired(); });
    // Compared by list identity, not contents, so a saver can register the same list once per node
    // and still be held once.
    const bool known =
        std::any_of(mLists.begin(), mLists.end(),
                    [&](const std::weak_ptr<SaverNodeList>& watched) { return watched.lock() == pList; });
    if (!known) {
        mLists.push_back(pList);
    }
}

void SaverNodeWatch::OnObjectDestroyed(engine::GameObject& pObject) {
    for (const std::weak_ptr<SaverNodeList>& watched : mLists) {
        if (const auto list = watched.lock()) {
            std::erase(*list, &pObject);
        }
    }
}

}  // namespace Vrel
