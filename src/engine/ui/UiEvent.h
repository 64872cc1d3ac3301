#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

using ListenerId = std::uint64_t;

// A multicast callback in the style of a UI toolkit's click event. Listeners may add or remove
// listeners (themselves included) while it fires; those added during a call wait for the next one.
// A listener that throws is logged and the rest still run.
template <class... Args>
class UiEvent {
  public:
    ListenerId AddListener(std::function<void(Args...)> listener) {
        mListeners.push_back({++mLastId, std::move(listener)});
        return mLastId;
    }
    void RemoveListener(ListenerId id) {
        for (auto& entry : mListeners) {
            if (entry.id == id) {
                entry.id = 0;
                entry.call = nullptr;
            }
        }
        Prune();
    }
    void RemoveAllListeners() {
        for (auto& entry : mListeners) {
            entry.id = 0;
            entry.call = nullptr;
        }
        Prune();
    }
    std::size_t ListenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : mListeners) {
            count += entry.id != 0 ? 1 : 0;
        }
        return count;
    }

    void Invoke(Args... args) {
        ++mDepth;
        const std::size_t count = mListeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (mListeners[i].id == 0) {
                continue;
            }
            // A copy: the listener may remove itself, which would destroy the function it runs in.
            auto call = mListeners[i].call;
            try {
                call(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("a UI event listener threw: ") + e.what());
            }
        }
        --mDepth;
        Prune();
    }

  private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> call;
    };
    void Prune() {
        if (mDepth == 0) {
            std::erase_if(mListeners, [](const Entry& e) { return e.id == 0; });
        }
    }

    std::vector<Entry> mListeners;
    ListenerId mLastId = 0;
    int mDepth = 0;
};

}  // namespace engine
