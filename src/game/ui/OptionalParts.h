#pragma once

#include "engine/core/GameObject.h"

namespace lumbra {

// Screens find their parts by name, and a template may leave one out: these act on a part that
// may be missing, and do nothing when it is.
inline void SetActive(engine::GameObject* part, bool active) {
    if (part != nullptr) {
        part->SetActive(active);
    }
}

template <class T>
T* ComponentAt(engine::GameObject* part) {
    return part != nullptr ? part->GetComponent<T>() : nullptr;
}

}  // namespace lumbra
