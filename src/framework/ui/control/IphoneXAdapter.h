#pragma once

#include "engine/core/Behaviour.h"

namespace Vrel {

// Makes room for a notch: on a full-screen (notched) device it changes its rectangle once, at
// start, by `type`.
class IphoneXAdapter : public engine::Behaviour {
  public:
    enum class Type { None = 0, Height = 1, Pos = 2, TargetHeight = 3 };

    using Behaviour::Behaviour;

    void Start() override;

    Type type = Type::None;
    float height = 0;
    float pos = 0;
    engine::GameObject* targetTransform = nullptr;
};

}  // namespace Vrel
