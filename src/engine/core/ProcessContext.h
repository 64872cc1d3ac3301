#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Everything a program keeps for its whole run (the service session, the event pipeline, the
// player state, the framework's registry) lives in one context that `main` creates before the
// first use and destroys before returning, so teardown happens in a defined order while the
// things those services point into still exist, and never during static destruction. Each test
// gets a fresh one, so no state leaks from one test into the next.
//
// Services are created on first use and destroyed in the reverse order of their creation: a
// service that uses another during construction is destroyed before it.
class ProcessContext {
  public:
    ProcessContext();
    ~ProcessContext();
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    // The context `main` (or the test) created. Reaching for it when none exists is a
    // programming error, reported with the type that wanted it.
    static ProcessContext& Current();
    static ProcessContext* TryCurrent();

    // The service of type T, default-constructed on first use.
    template <class T>
    T& Get() {
        if (T* existing = Find<T>()) {
            return *existing;
        }
        return Emplace<T>();
    }

    template <class T>
    T* Find() const {
        for (const auto& slot : mSlots) {
            if (slot.type == typeid(T)) {
                return static_cast<T*>(slot.object.get());
            }
        }
        return nullptr;
    }

    // Puts a new T in place of any old one (the old one is destroyed first).
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        Remove<T>();
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *object;
        mSlots.push_back(Slot{typeid(T), Erased(std::move(object))});
        return result;
    }

    template <class T>
    void Remove() {
        for (auto it = mSlots.begin(); it != mSlots.end(); ++it) {
            if (it->type == typeid(T)) {
                // Out of the list first: the dying service may look for its neighbours.
                Slot slot = std::move(*it);
                mSlots.erase(it);
                slot.object.reset();
                return;
            }
        }
    }

    // Calls from a service's destructor must not create new services in a dying context.
    bool IsClosing() const { return mClosing; }

  private:
    using Deleter = void (*)(void*);
    using ErasedPtr = std::unique_ptr<void, Deleter>;

    template <class T>
    static ErasedPtr Erased(std::unique_ptr<T> object) {
        return ErasedPtr(object.release(), [](void* raw) { delete static_cast<T*>(raw); });
    }

    struct Slot {
        std::type_index type;
        ErasedPtr object;
    };

    std::vector<Slot> mSlots;
    ProcessContext* mPrevious = nullptr;
    bool mClosing = false;
};

}  // namespace engine
