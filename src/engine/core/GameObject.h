#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A node of the scene tree: a name, an active flag, a tag and layer, a transform, components and
// ordered children. Objects own their children and components; the world owns the roots.
class GameObject {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& GetWorld() const { return mWorld; }
    Transform& GetTransform() { return mTransform; }
    const Transform& GetTransform() const { return mTransform; }

    const std::string& Name() const { return mName; }
    void SetName(std::string name);
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    int Layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }

    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);
    // Set by World::Destroy; the object goes away at the end of the frame.
    bool IsDestroying() const { return mDestroying; }

    GameObject* Parent() const { return mParent; }
    // Moves this object under `parent` (nullptr: to the roots), as its last child.
    void SetParent(GameObject* parent);
    std::size_t ChildCount() const { return mChildren.size(); }
    GameObject& Child(std::size_t index) const { return *mChildren.at(index); }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Walks child names separated by '/' ("Progress/Bar"); nullptr when any step is missing.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first) with this name, or nullptr.
    GameObject* FindDeep(std::string_view name) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : mComponents) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : mChildren) {
            if (T* found = child->GetComponentInChildren<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // Frees one of this object's components now. A behaviour first gets OnDisable and OnDestroy
    // (if it woke), and its timed calls and routines end; every subsystem drops what it holds of
    // the component. As with World::DestroyImmediate, not from inside that component's own calls.
    void DestroyComponentImmediate(Component& component);
    std::span<const std::unique_ptr<Component>> Components() const { return mComponents; }
    std::span<const std::unique_ptr<GameObject>> Children() const { return mChildren; }

  private:
    friend class World;
    friend class Lifecycle;
    friend class TemplateBuilder;

    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> DetachChild(GameObject& child);
    void AdoptChild(std::unique_ptr<GameObject> child);

    World& mWorld;
    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;  // true once the object is in the world and all its parents are active
    bool mDestroying = false;
    bool mInWorld = false;  // roots only: attached to the world (a template being built is not)
    bool mPersistent = false;
    GameObject* mParent = nullptr;
    Transform mTransform;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<std::unique_ptr<GameObject>> mChildren;
};

}  // namespace engine
