#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Vrel {

// The listener of kind T on an object, added when it has none; `data` is what its callbacks
// report back.
template <class T>
T& GetListener(engine::GameObject& pObject, int pData) {
    T* listener = pObject.GetComponent<T>();
    if (!listener) {
        listener = &pObject.AddComponent<T>();
    }
    listener->data = pData;
    return *listener;
}

}  // namespace Vrel
