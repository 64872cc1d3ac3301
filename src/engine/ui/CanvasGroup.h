#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Settings for a whole subtree: its alpha multiplies every graphic below it (and nested groups
// multiply again), `interactable` false disables every control below it, and `blocksRaycasts`
// false lets the pointer pass through the subtree. `ignoreParentGroups` starts a fresh chain.
class CanvasGroup : public Behaviour {
  public:
    using Behaviour::Behaviour;

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on `object` and its ancestors.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};

}  // namespace engine
