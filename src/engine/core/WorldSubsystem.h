#pragma once

namespace engine {

class Component;
class GameObject;

// A per-world engine service (tweens, triggers, web, input, audio) driven by the frame loop.
// The world calls the hooks in the order the subsystems were created.
class WorldSubsystem {
  public:
    virtual ~WorldSubsystem() = default;
    // Before anything else in the frame: input, web replies, work handed back to the main thread.
    virtual void PreUpdate() {}
    // After each fixed step of the behaviours (contacts are checked here).
    virtual void FixedUpdate() {}
    // After Update and the scheduler (tweens and animations advance here).
    virtual void Update() {}
    virtual void LateUpdate() {}
    // An object is about to be freed: drop every reference to it and its components.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    // One component is about to be freed while its object lives on: drop every reference to it.
    virtual void OnComponentDestroyed(Component& /*component*/) {}
};

}  // namespace engine
