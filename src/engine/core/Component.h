#pragma once

#include <utility>

namespace engine {

class GameObject;
class Transform;
class World;

// Anything attached to a GameObject. Plain components (an image, a collider) only hold data that
// subsystems read; behaviours (see Behaviour.h) also receive life-cycle calls.
class Component {
  public:
    explicit Component(GameObject& owner) : mOwner(owner) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return mOwner; }
    Transform& GetTransform() const;
    World& GetWorld() const;

  protected:
    // For a setter of something drawn: stores the value and tells the world the picture may have
    // changed (World::VisualVersion). Setting the value already held changes nothing.
    template <class T, class U>
    void AssignVisual(T& field, U&& value) {
        if (field == value) {
            return;
        }
        field = std::forward<U>(value);
        MarkVisualChange();
    }
    void MarkVisualChange() const;

  private:
    GameObject& mOwner;
};

}  // namespace engine
