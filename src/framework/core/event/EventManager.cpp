#include "framework/core/event/EventManager.h"

namespace Vrel {

void EventManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Dispose) {
        mCenterPool.clear();
        mEventPool.Clear();
    }
}

void EventManager::BadArguments(int pId, std::size_t given, std::size_t expected) {
    TLogger::ToEx("Event '" + std::to_string(pId) + "' was dispatched with " + std::to_string(given) +
                  " argument(s) its handler does not take (it takes " + std::to_string(expected) + ").");
}

std::any EventManager::Invoke(int pId, Args pArgs) {
    auto found = mCenterPool.find(pId);
    if (found == mCenterPool.end() || !found->second) {
        return {};
    }
    // Held for the call: a target may delete the id's entry while it runs.
    const std::shared_ptr<HolderBase> holder = found->second;
    return holder->Invoke(pId, pArgs);
}

}  // namespace Vrel
