#pragma once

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

  private:
    GameObject& mOwner;
};

}  // namespace engine
