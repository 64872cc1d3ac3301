#pragma once

namespace engine {

class BoxCollider2D;

// Implemented by behaviours that want to hear about trigger contacts of colliders on their
// object. Calls arrive during the fixed step, once when a contact starts and once when it ends;
// only behaviours that are active and enabled receive them. Prefer World::Destroy (deferred) from
// these calls; DestroyImmediate is safe but ends the other handlers' calls on the freed object.
class ITriggerHandler {
  public:
    virtual void OnTriggerEnter2D(BoxCollider2D& /*other*/) {}
    virtual void OnTriggerExit2D(BoxCollider2D& /*other*/) {}

  protected:
    ~ITriggerHandler() = default;
};

}  // namespace engine
