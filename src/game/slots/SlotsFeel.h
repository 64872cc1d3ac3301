#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/reward/RewardTypes.h"
#include "game/slots/WinTier.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace lumbra {

// The slot machine's show around a spin, on the template "Objects/SlotsFeel" that the slot
// screen lays over itself: the win banner over the reels (its size by the win's tier, or the
// bonus game's name), the lit pay line, and, out of spins, a dimmed "Spin" with the countdown to
// the next recovered spin under it.
class SlotsFeel : public engine::Behaviour {
  public:
    static constexpr double kWinShowSeconds = 2.2;
    static constexpr double kPopSeconds = 0.35;
    static constexpr float kPopFrom = 0.4f;
    // Where the title and the amount sit, as shares of the banner's height from its middle, so
    // that the two lines keep apart at every size.
    static constexpr float kTitleAt = 0.25f;
    static constexpr float kAmountAt = -0.14f;
    static constexpr double kGlowPulseHz = 2.5;
    static constexpr double kGlowSwell = 0.35;  // share of its thickness the lit line breathes by
    static constexpr engine::Color kSpinDimmed{0.29f, 0.27f, 0.38f, 1};
    static constexpr engine::Color kLabelDimmed{0.55f, 0.53f, 0.65f, 1};

    using engine::Behaviour::Behaviour;

    void Awake() override;
    void Update() override;

    // The "Spin" button whose look follows the spin stock.
    void BindSpin(engine::GameObject& spin);
    void ShowWin(std::int32_t value, WinTier tier);
    void ShowBonus(CellCode bonus);
    // The pay line glows while the banner is up.
    void LightPayLine();
    // A new spin: banner and glow go at once.
    void Clear();

    bool OutOfSpinsShown() const { return mOutOfSpins; }

    // "4:32", "0:05"; hours as "1:02:03".
    static std::string Countdown(std::int32_t seconds);
    // The bonus game's name on its banner.
    static const char* BonusName(CellCode bonus);

  private:
    void ShowBanner(const char* title, const std::string& amount, WinTier tier);
    void ShowOutOfSpins(bool show);
    void ShowCountdown(std::int32_t secondsLeft);

    engine::GameObject* mBanner = nullptr;
    engine::Text* mTitle = nullptr;
    engine::Text* mAmount = nullptr;
    engine::Image* mGlow = nullptr;
    engine::Text* mNextSpin = nullptr;
    engine::Image* mSpinImage = nullptr;
    engine::Text* mSpinLabel = nullptr;
    engine::Color mSpinColor{};
    engine::Color mLabelColor{};
    engine::InvokeId mHide = 0;
    double mGlowUntil = -1;
    bool mOutOfSpins = false;
    std::int32_t mShownSeconds = -1;
};

}  // namespace lumbra
