/*
 * Answers what the canvas groups on an object and its ancestors add up to. The three At functions
 * walk the tree afresh through ForEachGroup. CollectChain and InteractableIn split the same walk
 * in two, so a caller can keep the pointers and still read current settings.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Walks the groups from `object` upwards until one ignores its parents; `visit` returns false to stop.
template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
    for (const GameObject* node = &object; node; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->Enabled()) {
                continue;
            }
            // A group that ignores its parents is itself visited before the walk ends. With alphas
            // 0.5, then 0.8 ignoring its parents, then 0.1 above, AlphaAt gives 0.5 * 0.8 = 0.4.
            if (!visit(*group) || group->IgnoreParentGroups()) {
                return;
            }
        }
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        alpha *= group.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        interactable = group.Interactable();
        // The nearest group that says false settles the answer, so the walk stops there.
        return interactable;
    });
    return interactable;
}

void CanvasGroup::CollectChain(const GameObject& object, std::vector<const CanvasGroup*>& chain) {
    chain.clear();
    for (const GameObject* node = &object; node; node = node->Parent()) {
        for (const auto& component : node->Components()) {
            if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
                // Disabled groups are kept too, so one enabled later counts without collecting the
                // chain again; InteractableIn skips them when it reads.
                chain.push_back(group);
            }
        }
    }
}

bool CanvasGroup::InteractableIn(std::span<const CanvasGroup* const> chain) {
    for (const CanvasGroup* group : chain) {
        if (!group->Enabled()) {
            continue;
        }
        if (!group->Interactable()) {
            return false;
        }
        if (group->IgnoreParentGroups()) {
            return true;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        blocks = group.BlocksRaycasts();
        return blocks;
    });
    return blocks;
}

}  // namespace engine
