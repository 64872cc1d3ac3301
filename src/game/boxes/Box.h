#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/reward/RewardTypes.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lumbra {

class BoxPanel;

// One lucky box: it floats until a box of its screen is opened, opens to show its prize, or shows
// the prize on a card when another box was the one opened.
class Box : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;

    RewardModel reward;
    int BoxId = 0;
    bool canPlay = true;
    bool IsGetReward = false;
    float speed = 1;
    engine::Vec3 offset{10, 10, 10};
    engine::Vec3 originalPos{};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetPanel(BoxPanel& panel) { mPanel = &panel; }
    // Back to closed: "normal" with its question mark, no card, no opening effect.
    void ResetBox();
    // The opening effect with the prize, in place of the closed box.
    void Open();
    // The prize on the card over the closed box, popping in.
    void Reveal();
    // The card shown over the box at once (the advert's take-all, for the box that was opened).
    void ShowCard();

    engine::GameObject* Card() const { return mNoChoose; }
    engine::Vec3 CardOrigin() const { return mCardOrigin; }

    static constexpr double kCardPopSeconds = 0.5;
    static constexpr double kOpenPopSeconds = 0.3;
    static constexpr double kPrizeRiseSeconds = 0.4;
    static constexpr float kPrizeRise = 40;

  private:
    void FillCard();

    BoxPanel* mPanel = nullptr;
    engine::GameObject* mNormal = nullptr;
    engine::GameObject* mWhat = nullptr;
    engine::GameObject* mNoChoose = nullptr;
    engine::Image* mCardIcon = nullptr;
    engine::Text* mCardValue = nullptr;
    engine::GameObject* mCoinEffect = nullptr;
    engine::Image* mEffectIcon = nullptr;
    engine::Text* mEffectValue = nullptr;
    engine::Vec3 mCardOrigin{};
    engine::Vec3 mPrizeOrigin{};
};

}  // namespace lumbra
