#pragma once

#include <cstdint>
#include <string>

#include "game/data/LevelUnlockResponse.h"
#include "game/ui/UIPanelBase.h"

namespace lumbra {

// The cards of one zodiac level and the price of its next step. "Compose" pays a step and
// animates it: a card turns over, is coloured in, or its star lights; once every stage is done it
// finishes the level. A finished level is shown with all its cards done and nothing to pay.
class ArcadeCardPanel : public UIPanelBase {
  public:
    static constexpr double kTurnSeconds = 0.5;
    static constexpr double kColorSeconds = 0.5;
    static constexpr double kLightSeconds = 1.0;
    static constexpr float kLitAlpha = 0.9f;

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "ArcadeCardPanel"; }
    GamePanel PanelType() const override { return GamePanel::ArcadeCardPanel; }
    bool PlayShowEffect() const override { return true; }

    // The current level, to be paid for.
    void Show() override;
    // A finished level by its index, as text.
    void Show(const std::string& text) override;

    std::int32_t CurrentIndex = 0;
    engine::GameObject* arcade = nullptr;
    engine::GameObject* compose = nullptr;

  protected:
    void OnAwake() override;
    void InitEventListener() override;

  private:
    // Replaces the card set with that of `level`; false when it has no template.
    bool MakeCardSet(std::int32_t level);
    void ShowCard(std::size_t card, bool colored, bool turned, bool lit);
    void RefreshCost();
    void ShowCost(const char* item, const std::string& sprite, std::int64_t held, std::int32_t price);
    void SetComposeClickable(bool clickable);
    void ClickCompose();
    void Animate(const LevelUnlockResponseData& step);
    void FinishLevel();
    engine::GameObject* Card(std::size_t card, const char* part) const;
    engine::GameObject* Star(std::size_t card) const;
};

}  // namespace lumbra
