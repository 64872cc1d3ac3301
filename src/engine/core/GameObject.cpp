/*
 * Keeps the scene tree's links, sibling order and component list consistent while owners, flags
 * and names change. A node is moved by handing over its unique_ptr: detached from the old parent
 * or the world's roots, adopted by the new holder, then passed to Lifecycle so its activity is
 * recomputed. Edits to names, children or components mark the world's structure as changed, which
 * tells cached lookups to walk again. Life-cycle callbacks can run inside several of these calls
 * and may edit the same lists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : mWorld(world), mName(std::move(name)), mTransform(*this) {}

GameObject::~GameObject() = default;

// Renaming counts as a structure change because path lookups go by name; setting the same name
// leaves cached results valid.
void GameObject::SetName(std::string name) {
    if (name != mName) {
        mName = std::move(name);
        mWorld.MarkStructureChange();
    }
}

// Under an inactive parent only the flag changes here, and callbacks wait until the parent becomes
// active. The flag must be stored first, since UpdateActivation reads it.
void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) {
        return;
    }
    mActiveSelf = active;
    mWorld.MarkVisualChange();
    Lifecycle::UpdateActivation(*this);
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == mParent) {
        SetAsLastSibling();
        return;
    }
    // Starts at the new parent itself, so making an object its own parent is refused too.
    for (GameObject* up = parent; up; up = up->mParent) {
        if (up == this) {
            Log::Error("SetParent: \"" + mName + "\" cannot become a child of its own descendant \"" +
                       parent->mName + "\"");
            return;
        }
    }
    if (parent && &parent->mWorld != &mWorld) {
        Log::Error("SetParent: \"" + mName + "\" and \"" + parent->mName + "\" live in different worlds");
        return;
    }
    std::unique_ptr<GameObject> self = mParent ? mParent->DetachChild(*this) : mWorld.DetachRoot(*this);
    if (!self) {
        return;
    }
    if (parent) {
        parent->AdoptChild(std::move(self));
    } else {
        mWorld.AddRoot(std::move(self));
    }
    // Detaching a child leaves its active flag as it was, so a move from one active parent to
    // another runs no callbacks.
    Lifecycle::UpdateActivation(*this);
}

std::size_t GameObject::SiblingIndex() const {
    const auto siblings = mParent ? mParent->Children() : mWorld.Roots();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return i;
        }
    }
    return 0;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    if (!mParent) {
        return;  // the order of roots carries no meaning for drawing or lookup
    }
    auto& siblings = mParent->mChildren;
    const std::size_t from = SiblingIndex();
    index = std::min(index, siblings.size() - 1);
    // Rotating shifts only the objects between the two positions. With A B C D, moving index 0 to
    // 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (from < index) {
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + index + 1);
    } else if (from > index) {
        std::rotate(siblings.begin() + index, siblings.begin() + from, siblings.begin() + from + 1);
    } else {
        return;
    }
    mWorld.MarkVisualChange();
    mWorld.MarkStructureChange();
}

void GameObject::SetAsLastSibling() {
    if (mParent) {
        SetSiblingIndex(mParent->mChildren.size() - 1);
    }
}

void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Empty steps are skipped, so "/Progress//Bar" equals "Progress/Bar", and an empty path gives this
// object. Among equal names the first child is taken, with no return to try the second.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) {
            continue;
        }
        const GameObject* next = nullptr;
        for (const auto& child : at->mChildren) {
            if (child->mName == step) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::FindDeep(std::string_view name) const {
    for (const auto& child : mChildren) {
        if (child->mName == name) {
            return child.get();
        }
        if (GameObject* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

void GameObject::DestroyComponentImmediate(Component& component) {
    const auto owns = [&component](const std::unique_ptr<Component>& held) {
        return held.get() == &component;
    };
    if (std::find_if(mComponents.begin(), mComponents.end(), owns) == mComponents.end()) {
        return;
    }
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        Lifecycle::TearDown(*behaviour);
    }
    mWorld.NotifyComponentDestroyed(component);
    // The callbacks may have added or removed components; find it again.
    const auto found = std::find_if(mComponents.begin(), mComponents.end(), owns);
    if (found != mComponents.end()) {
        // Held in a local so the component leaves the list before its destructor runs at the end
        // of this block.
        const std::unique_ptr<Component> owned = std::move(*found);
        mComponents.erase(found);
        mWorld.MarkVisualChange();
        mWorld.MarkStructureChange();
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    mComponents.push_back(std::move(component));
    mWorld.MarkVisualChange();
    mWorld.MarkStructureChange();
    // On an inactive object the behaviour only waits in the list; UpdateActivation wakes it later.
    if (mActiveInHierarchy) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(&added)) {
            Lifecycle::AwakeAndEnable(*behaviour);
        }
    }
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (it->get() == &child) {
            std::unique_ptr<GameObject> detached = std::move(*it);
            mChildren.erase(it);
            detached->mParent = nullptr;
            mWorld.MarkVisualChange();
            mWorld.MarkStructureChange();
            return detached;
        }
    }
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    child->mParent = this;
    mChildren.push_back(std::move(child));
    mWorld.MarkVisualChange();
    mWorld.MarkStructureChange();
}

}  // namespace engine
