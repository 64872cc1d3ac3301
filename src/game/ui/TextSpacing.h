#pragma once

#include "engine/core/Behaviour.h"

namespace lumbra {

// Spreads the letters of the text on the same object apart: character k moves right by
// k x `_textSpacing` canvas units, the first stays. A text of one character is unchanged.
class TextSpacing : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    float _textSpacing = 10;

    void Awake() override { Apply(); }
    void OnEnable() override { Apply(); }
    void OnDisable() override;

  private:
    void Apply();
};

}  // namespace lumbra
