/*
 * Passes each destroyed object on to listeners held by weak pointer, so an owner unsubscribes by
 * dropping its shared pointer; expired entries are swept out when the next listener registers.
 */
#include "framework/ui/pool/NodeWatch.h"

#include <algorithm>

namespace Vrel {

NodeWatch::NodeWatch(engine::World&) {}
NodeWatch::~NodeWatch() = default;

void NodeWatch::Watch(const std::shared_ptr<NodeDestroyed>& pListener) {
    std::erase_if(mListeners,
                  [](const std::weak_ptr<NodeDestroyed>& listener) { return listener.expired(); });
    mListeners.push_back(pListener);
}

void NodeWatch::OnObjectDestroyed(engine::GameObject& pObject) {
    // A snapshot: a listener may let another listener go while it runs.
    const std::vector<std::weak_ptr<NodeDestroyed>> listeners = mListeners;
    for (const std::weak_ptr<NodeDestroyed>& weak : listeners) {
        // The lock keeps the listener alive while it runs.
        if (const std::shared_ptr<NodeDestroyed> listener = weak.lock()) {
            (*listener)(pObject);
        }
    }
}

}  // namespace Vrel
