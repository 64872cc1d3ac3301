#pragma once

namespace engine {

class Behaviour;
class GameObject;

// The life-cycle walks: what runs when an object becomes active or inactive, when a behaviour is
// enabled or disabled, and when an object is destroyed. Callbacks may change the tree while a walk
// runs, so every walk re-checks state after each call instead of trusting what it saw before.
class Lifecycle {
  public:
    // Recomputes `object`'s active-in-hierarchy flag (and its subtree's) and runs the calls it implies.
    static void UpdateActivation(GameObject& object);
    static void Refresh(Behaviour& behaviour);
    static void AwakeAndEnable(Behaviour& behaviour);
    // OnDisable and OnDestroy for the subtree, children after their parent; the caller frees it.
    static void TearDown(GameObject& object);
    // OnDisable and OnDestroy for one behaviour that goes while its object stays.
    static void TearDown(Behaviour& behaviour);

  private:
    static void Disable(Behaviour& behaviour);
};

}  // namespace engine
