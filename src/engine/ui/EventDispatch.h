#pragma once

#include <exception>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Whether `object` has an active and enabled behaviour implementing Handler.
template <class Handler>
bool HasHandler(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (dynamic_cast<Handler*>(component.get())) {
            const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
            if (!behaviour || behaviour->IsActiveAndEnabled()) {
                return true;
            }
        }
    }
    return false;
}

// The nearest object from `object` up through its ancestors that handles Handler, or nullptr.
template <class Handler>
GameObject* FindHandler(GameObject* object) {
    for (GameObject* node = object; node; node = node->Parent()) {
        if (HasHandler<Handler>(*node)) {
            return node;
        }
    }
    return nullptr;
}

// Calls `call` on every active and enabled Handler of `object`; a handler that throws is logged.
// Indexes rather than iterates: a handler may add components to its object. `gone` turns true
// when a handler destroys the object outright, which ends the loop before it touches freed memory.
template <class Handler, class Call>
void Execute(GameObject& object, const bool& gone, Call call) {
    for (std::size_t i = 0; !gone && i < object.Components().size(); ++i) {
        auto* handler = dynamic_cast<Handler*>(object.Components()[i].get());
        if (!handler) {
            continue;
        }
        const auto* behaviour = dynamic_cast<const Behaviour*>(object.Components()[i].get());
        if (behaviour && !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        try {
            call(*handler);
        } catch (const std::exception& e) {
            Log::Error("\"" + object.Name() + "\": a pointer handler threw: " + e.what());
        }
    }
}

}  // namespace engine
