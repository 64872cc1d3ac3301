/*
 * Turns changes of activity, enabling and destruction into paired behaviour callbacks. Two flags
 * carry the state: mAwoken pairs Awake with OnDestroy, and mEnabledCalled pairs OnEnable with
 * OnDisable. Activation walks an object's own components before its children; teardown follows the
 * same order and then notifies the world. Each flag is changed before its callback, so a callback
 * that re-enters here does not trigger itself again.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/schedule/Scheduler.h"

namespace engine {
void Lifecycle::AwakeAndEnable(Behaviour& behaviour) {
    GameObject& object = behaviour.GetGameObject();
    if (!behaviour.mAwoken) {
        behaviour.mAwoken = true;
        object.GetWorld().RegisterBehaviour(behaviour);
        behaviour.Awake();
    }
    // Read afresh after Awake, which may have disabled the behaviour or deactivated its object.
    if (behaviour.mEnabled && !behaviour.mEnabledCalled && object.ActiveInHierarchy()) {
        behaviour.mEnabledCalled = true;
        behaviour.OnEnable();
    }
}

// Disabling through here leaves routines running, unlike Disable. Nothing happens before Awake or
// on an inactive object; activation catches up later.
void Lifecycle::Refresh(Behaviour& behaviour) {
    GameObject& object = behaviour.GetGameObject();
    if (!behaviour.mAwoken || !object.ActiveInHierarchy()) {
        return;
    }
    if (behaviour.mEnabled && !behaviour.mEnabledCalled) {
        behaviour.mEnabledCalled = true;
        behaviour.OnEnable();
    } else if (!behaviour.mEnabled && behaviour.mEnabledCalled) {
        behaviour.mEnabledCalled = false;
        behaviour.OnDisable();
    }
}

void Lifecycle::UpdateActivation(GameObject& object) {
    const bool parentActive = object.mParent ? object.mParent->mActiveInHierarchy : object.mInWorld;
    const bool active = parentActive && object.mActiveSelf && !object.mDestroying;
    if (active == object.mActiveInHierarchy) {
        return;
    }
    object.mActiveInHierarchy = active;
    if (active) {
        object.GetWorld().MarkMayRun();
    }
    // Indexed, with the size read each time, because a callback may add components and reallocate
    // the list. One added during an activating walk was already woken by Attach, and
    // AwakeAndEnable then does nothing more for it.
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        if (object.mActiveInHierarchy != active) {
            return;  // a callback flipped the object again; that flip ran its own walk
        }
        auto* behaviour = dynamic_cast<Behaviour*>(object.mComponents[i].get());
        if (!behaviour) {
            continue;
        }
        if (active) {
            AwakeAndEnable(*behaviour);
        } else {
            Disable(*behaviour);
        }
    }
    for (std::size_t i = 0; i < object.mChildren.size(); ++i) {
        if (object.mActiveInHierarchy != active) {
            return;
        }
        UpdateActivation(*object.mChildren[i]);
    }
}

void Lifecycle::TearDown(GameObject& object) {
    for (std::size_t i = 0; i < object.mComponents.size(); ++i) {
        auto* behaviour = dynamic_cast<Behaviour*>(object.mComponents[i].get());
        if (!behaviour) {
            continue;
        }
        Disable(*behaviour);
        if (behaviour->mAwoken) {
            behaviour->mAwoken = false;
            behaviour->OnDestroy();
        }
        behaviour->EndAsyncWork();
    }
    for (std::size_t i = 0; i < object.mChildren.size(); ++i) {
        // Marked first, so a callback that calls SetActive(true) cannot make the child active
        // again.
        object.mChildren[i]->mDestroying = true;
        TearDown(*object.mChildren[i]);
    }
    object.mActiveInHierarchy = false;
    World& world = object.GetWorld();
    // Unregistering waits until the callbacks of the whole subtree have run.
    for (const auto& component : object.mComponents) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
            world.UnregisterBehaviour(*behaviour);
        }
    }
    world.NotifyDestroyed(object);
}

void Lifecycle::TearDown(Behaviour& behaviour) {
    Disable(behaviour);
    if (behaviour.mAwoken) {
        behaviour.mAwoken = false;
        behaviour.OnDestroy();
    }
    behaviour.GetWorld().UnregisterBehaviour(behaviour);
}

void Lifecycle::Disable(Behaviour& behaviour) {
    // Routines end with their object's activity, as in a Unity-style engine; timed calls do not.
    behaviour.GetWorld().GetScheduler().StopRoutines(&behaviour);
    if (behaviour.mEnabledCalled) {
        behaviour.mEnabledCalled = false;
        behaviour.OnDisable();
    }
}

}  // namespace engine
