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

    float Alpha() const { return mAlpha; }
    void SetAlpha(float alpha) { AssignVisual(mAlpha, alpha); }
    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }
    bool BlocksRaycasts() const { return mBlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { mBlocksRaycasts = blocks; }
    bool IgnoreParentGroups() const { return mIgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { AssignVisual(mIgnoreParentGroups, ignore); }

    // The combined effect of the enabled groups on `object` and its ancestors.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

  private:
    float mAlpha = 1;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

}  // namespace engine
