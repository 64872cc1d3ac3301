#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return mOwner.GetTransform();
}

World& Component::GetWorld() const {
    return mOwner.GetWorld();
}

}  // namespace engine
