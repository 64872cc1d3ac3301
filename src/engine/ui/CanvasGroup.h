#pragma once

#include <span>
#include <vector>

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

    // Every group on `object` and its ancestors, nearest first, enabled or not: the chain the
    // functions above walk, for a caller that keeps it while the tree holds its shape
    // (World::StructureVersion). `chain` is cleared first.
    static void CollectChain(const GameObject& object, std::vector<const CanvasGroup*>& chain);
    // InteractableAt's answer from such a chain, read from the groups as they are now.
    static bool InteractableIn(std::span<const CanvasGroup* const> chain);

  private:
    float mAlpha = 1;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

}  // namespace engine
