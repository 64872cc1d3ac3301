#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace Vrel {

// Turns its object about z at `speed` degrees a second of game time.
class RotateAnim : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;

    void Update() override {
        engine::Transform& transform = GetGameObject().GetTransform();
        engine::Vec3 angles = transform.LocalEulerAngles();
        angles.z += speed * static_cast<float>(GetWorld().GetClock().DeltaTime());
        transform.SetLocalEulerAngles(angles);
    }

    float speed = 0;
};

}  // namespace Vrel
