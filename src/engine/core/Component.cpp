/*
 * Forwards questions about transform, world and redraw to the owning object, so a component stores
 * no copies of them.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::GetTransform() const {
    return mOwner.GetTransform();
}

World& Component::GetWorld() const {
    return mOwner.GetWorld();
}

void Component::MarkVisualChange() const {
    mOwner.GetWorld().MarkVisualChange();
}

}  // namespace engine
