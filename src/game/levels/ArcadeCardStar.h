#pragma once

#include "engine/core/Behaviour.h"

namespace lumbra {

// A lit star on a zodiac card: while it is visible its "Shine" flares up and fades every 2 s.
class ArcadeCardStar : public engine::Behaviour {
  public:
    static constexpr double kShineEverySeconds = 2.0;
    static constexpr double kShineSeconds = 0.8;

    using engine::Behaviour::Behaviour;

    void OnEnable() override;
    void OnDisable() override;

    int Shines() const { return mShines; }

  private:
    void Shine();

    engine::InvokeId mRepeat = 0;
    int mShines = 0;
};

}  // namespace lumbra
