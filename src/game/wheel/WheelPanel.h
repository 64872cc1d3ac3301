#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/schedule/Routine.h"
#include "game/ui/UIPanelBase.h"
#include "game/wheel/WheelPay.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace lumbra {

// The wheel bonus game: a wheel of zodiac signs (and the sun, above level index 7) turns to the
// prize drawn in advance, then a ring of five multipliers is offered, spun for free in the first
// wheel game and otherwise only for an advert. What was won is credited the moment it is drawn
// (WheelPay); the screen shows it and closes.
class WheelPanel : public UIPanelBase {
  public:
    // Above this level index the wheel has the sun as a thirteenth segment.
    static constexpr std::int32_t kSunWheelAboveLevel = 7;
    static constexpr int kRingSize = 5;

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "WheelPanel"; }
    GamePanel PanelType() const override { return GamePanel::WheelPanel; }
    bool NeedShowMask() const override { return true; }
    bool IsADPanel() const override { return true; }

    using UIPanelBase::Show;
    void Show() override;
    void Hide() override;

    const std::string videoPlacement = "wheel_count";
    int ballCount = 12;
    const int accelerateRound = 1, linerRound = 3, deccelerateRound = 1;
    const double accelerateTime = 1.2, linerTime = 1.6, deccelerateTime = 2.4;
    const int out_accelerateRound = 1, out_linerRound = 3, out_deccelerateRound = 1;
    const float outWheelScale = 0.2f;

    // The wheel in use ("Wheel/normal" or "Wheel/sun").
    engine::GameObject* ActiveWheel() const { return mWheel; }
    // The ring position lit last.
    int LitPosition() const { return mLit; }
    const WheelPay& Pay() const { return mPay; }

  protected:
    void OnAwake() override;
    void InitEventListener() override;
    std::string VideoPlacement() const override { return videoPlacement; }
    void OnVideoWatched() override;

  private:
    void Prepare();
    void FitWheel();
    void Spin();
    engine::Routine RevealRing();
    void SpinRing();
    engine::Routine RunLights();
    void GetWheelReward();
    void ClickClose();
    // Where every wheel game ends.
    void CloseGame();
    void Light(int position, bool on);
    void StopGame();

    engine::GameObject* mNormal = nullptr;
    engine::GameObject* mSun = nullptr;
    engine::GameObject* mWheel = nullptr;
    engine::GameObject* mRing = nullptr;
    engine::GameObject* mClose = nullptr;
    engine::Text* mCloseText = nullptr;
    engine::GameObject* mSpinBtn = nullptr;
    engine::GameObject* mEffect = nullptr;
    engine::GameObject* mEffectImg = nullptr;
    std::array<engine::GameObject*, kRingSize> mRingChildren{};
    WheelPay mPay;
    int mLit = 1;
    bool mPaid = false;
};

}  // namespace lumbra
