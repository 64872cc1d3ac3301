/*
 * Runs one wheel game as a chain of timed steps: Show draws and credits the prize, the wheel turns
 * to it, the ring of multipliers appears, and the player spins the ring or closes. Tweens, delayed
 * calls and routines hand over to one another, so StopGame has to end all three kinds before a new
 * game starts or the screen is hidden. The close button and the ring's last light both lead to
 * GetWheelReward, where mPaid lets the prize be shown once per game and the closing is scheduled.
 */
#include "game/wheel/WheelPanel.h"

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "game/ads/FullADManager.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/reward/RewardRules.h"
#include "game/reward/RewardTableError.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/wheel/WheelArt.h"

namespace lumbra {
namespace {

constexpr double kSpinDelay = 0.5;
constexpr double kRevealStep = 0.2;
constexpr double kCloseFadeIn = 0.6;
// The pause between lights starts at 0.3 s and loses 0.04 s per fast step: 0.26, 0.22, 0.18, 0.14,
// 0.10. The steady steps keep 0.10, and the slowing steps add 0.04 s each until kLightMax holds it
// at 0.3.
constexpr double kLightStart = 0.3;
constexpr double kLightChange = 0.04;
constexpr double kLightMin = 0.1;
constexpr double kLightMax = 0.3;
constexpr int kFastSteps = 5;
constexpr int kSteadySteps = 15;
constexpr double kLitBeforePay = 1.0;
constexpr double kPrizeShown = 2.0;
constexpr double kPrizePop = 0.3;
// OutBack's overshoot for the wheel's last turn: it swings a little past the prize and settles.
constexpr double kWheelOvershoot = 0.9;
// The wheel's largest scale, and the room it keeps from the title and the ring.
constexpr float kWheelScale = 0.9f;
constexpr float kWheelMargin = 12;

}  // namespace

// Parts are looked up once by path. A missing one stays null and is tested before use further
// down, so a scene without it loses that element while the game still runs to its end.
void WheelPanel::OnAwake() {
    mNormal = Part("Wheel/normal");
    mSun = Part("Wheel/sun");
    mRing = Part("OutWheel");
    mClose = Part("Close");
    if (engine::GameObject* text = Part("Close/Text")) {
        mCloseText = text->GetComponent<engine::Text>();
    }
    mSpinBtn = Part("SpinBtn");
    mEffect = Part("Effect");
    mEffectImg = Part("Effect/img");
    SetADBtn(Part("ADBtn"));
    SetADLoading(Part("ADLoading"));
    for (int i = 0; i < kRingSize; ++i) {
        // The ring's children are named after their positions, "0" to "4".
        mRingChildren[static_cast<std::size_t>(i)] = Part("OutWheel/" + std::to_string(i));
    }
}

void WheelPanel::InitEventListener() {
    UIPanelBase::InitEventListener();
    // The free spin button starts the ring directly; the advert path reaches the same SpinRing
    // through OnVideoWatched.
    SetEventListener(mSpinBtn, [this] { SpinRing(); });
    SetEventListener(mClose, [this] { ClickClose(); });
}

void WheelPanel::Show() {
    // UIManager::Show does not check for a visible screen: a second Show during a game would draw
    // and credit a second prize for one wheel line (in the first game, the scripted one again).
    if (IsVisible() && !mPaid) {
        engine::Log::Warning("WheelPanel: shown again while a wheel game runs; the running game goes on");
        return;
    }
    // Whatever an earlier game left running ends first; UIPanelBase::Show starts the advert check,
    // with the button kept hidden until the ring is offered (else it shows for the first second
    // and a press would spin the ring before the wheel has turned).
    StopGame();
    ShowADBtn = false;
    UIPanelBase::Show();
    engine::World& world = GetWorld();
    world.Get<GameServices>().Audio().ChangeMusic("bg_wheel");
    PlayerEventController::LogEvent(world, "ad_open_video_" + videoPlacement);
    GameRewardManager& rewards = GameRewardManager::Instance();
    try {
        rewards.GetWheelResult();
    } catch (const RewardTableError& error) {
        // Nothing was drawn, so nothing is paid; the screen closes once UIManager has finished
        // showing it, and the player is back at the slot machine with everything kept.
        engine::Log::Error(std::string("The wheel cannot draw its prize: ") + error.what());
        Invoke([this] { CloseGame(); }, 0);
        return;
    }
    // The prize is stored before the first animation starts. Prepare follows because it clears
    // mPaid and sets ballCount, which Spin needs to turn WheelResult into an angle.
    mPay.CreditPrize(rewards.WheelResult);
    Prepare();
    Invoke([this] { Spin(); }, kSpinDelay);
}

void WheelPanel::Hide() {
    // Pending steps end first, so none of them runs on a hidden screen.
    StopGame();
    UIPanelBase::Hide();
}

void WheelPanel::StopGame() {
    CancelInvoke();
    StopAllRoutines();
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // Both wheels are covered, since either one may have been turning in the game that is being
    // stopped.
    for (engine::GameObject* part : {mNormal, mSun, mEffectImg, mClose}) {
        if (part != nullptr) {
            tweens.KillAll(*part);
        }
    }
    for (engine::GameObject* child : mRingChildren) {
        if (child != nullptr) {
            tweens.KillAll(*child);
            // A tween killed halfway leaves a child somewhere between its normal size and the
            // grown one, so the size is put back by hand.
            child->GetTransform().SetLocalScale({1, 1, 1});
        }
    }
    if (mCloseText != nullptr) {
        // The fade runs on the text's own object, which the loop over the parts does not reach.
        tweens.KillAll(mCloseText->GetGameObject());
    }
}

void WheelPanel::Prepare() {
    ShowADBtn = false;
    mPaid = false;
    if (mEffect != nullptr) {
        mEffect->SetActive(false);
    }
    FitWheel();
    // Level index 7 still gets the twelve-segment wheel; 8 is the first with thirteen. The wheel
    // shown and ballCount must change together, or Spin would stop at the wrong segment.
    const bool sunWheel = GameData::Instance().CurrentLevel.Value > kSunWheelAboveLevel;
    ballCount = sunWheel ? 13 : 12;
    mWheel = sunWheel ? mSun : mNormal;
    if (mNormal != nullptr) {
        mNormal->SetActive(!sunWheel);
    }
    if (mSun != nullptr) {
        mSun->SetActive(sunWheel);
    }
    for (engine::GameObject* part : {mNormal, mSun, mRing}) {
        if (part != nullptr) {
            // Spin turns by relative angles, so an angle left from the last prize would be added
            // to the next one.
            part->GetTransform().SetLocalEulerAngles({0, 0, 0});
        }
    }
    for (int i = 0; i < kRingSize; ++i) {
        Light(i, false);
        if (engine::GameObject* child = mRingChildren[static_cast<std::size_t>(i)]) {
            child->SetActive(false);
        }
    }
    // Position 1 is lit while the ring waits; RunLights puts it out before it starts.
    mLit = 1;
    Light(mLit, true);
    if (mCloseText != nullptr) {
        // The text starts transparent and is faded in by RevealRing once the ring is complete.
        mCloseText->SetAlpha(0);
    }
    if (mClose != nullptr) {
        mClose->SetActive(false);
    }
    if (mSpinBtn != nullptr) {
        mSpinBtn->SetActive(false);
    }
}

void WheelPanel::FitWheel() {
    engine::GameObject* wheel = GetGameObject().Find("Wheel");
    engine::GameObject* title = GetGameObject().Find("Title");
    engine::GameObject* pointer = GetGameObject().Find("Wheel/Pointer");
    // Without all four parts there is nothing to measure against, and the wheel keeps the size and
    // place it has.
    if (wheel == nullptr || title == nullptr || pointer == nullptr || mRing == nullptr) {
        return;
    }
    // The canvas is laid out by width, so its height is the screen's: on a wide screen the wheel
    // shrinks to the room between the title and the ring instead of running under both.
    const engine::Rect panel = engine::CanvasBounds(GetGameObject().GetTransform());
    const engine::Rect titleBox = engine::CanvasBounds(title->GetTransform());
    const engine::Rect ringBox = engine::CanvasBounds(mRing->GetTransform());
    // The y axis points up: the title's lower edge is its y, and the ring's upper edge is its y
    // plus its height.
    const float top = titleBox.y - kWheelMargin;
    const float bottom = ringBox.y + ringBox.height + kWheelMargin;
    engine::Transform& transform = wheel->GetTransform();
    const float below = transform.Size().y / 2;
    // The pointer may stick out above the wheel, so the reach above the centre can be larger than
    // the reach below it.
    const float above =
        std::max(below, pointer->GetTransform().LocalPosition().y + pointer->GetTransform().Size().y / 2);
    // With a reach of 300 below and 350 above, a room of 520 gives 520 / 650 = 0.8. The lower
    // bound keeps the scale positive even when the title and the ring overlap and the room is
    // negative.
    const float scale = std::clamp((top - bottom) / (above + below), 0.1f, kWheelScale);
    transform.SetLocalScale({scale, scale, 1});
    const float panelMiddle = panel.y + panel.height / 2;
    // Centres the whole extent rather than the wheel's own middle. In the example the shift is
    // (300 - 350) * 0.8 / 2 = -20, so the 280 above and 240 below the centre leave equal space at
    // both ends.
    transform.SetLocalPosition(
        transform.LocalPosition().WithY((top + bottom) / 2 - panelMiddle + (below - above) * scale / 2));
}

// Chains three relative turns, each started when the one before completes: one round speeding up,
// three at constant speed, then one more round plus the prize's angle. That is five full rounds
// and the target in 5.2 seconds.
void WheelPanel::Spin() {
    IGameAudio& audio = GetWorld().Get<GameServices>().Audio();
    audio.PlaySound("wheel", false);
    // With no wheel to turn, the game goes straight on to the ring, so the player can still finish
    // it.
    if (mWheel == nullptr) {
        StartRoutine(RevealRing());
        return;
    }
    // Prize 3 on twelve segments is 30 * 3 = 90 degrees past the full rounds. The sun, 12, needs
    // the thirteen-segment wheel: on twelve segments it would be a full turn and stop where prize
    // 0 does.
    const float target = 360.0f / static_cast<float>(ballCount) *
                         static_cast<float>(GameRewardManager::Instance().WheelResult);
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    engine::GameObject& wheel = *mWheel;
    tweens.RotateZ(wheel, 360.0f * static_cast<float>(accelerateRound), accelerateTime)
        .SetRelative()
        .SetEase(engine::Ease::InCubic)
        .OnComplete(WhileAlive([this, &tweens, &wheel, &audio, target] {
            tweens.RotateZ(wheel, 360.0f * static_cast<float>(linerRound), linerTime)
                .SetRelative()
                .SetEase(engine::Ease::Linear)
                .OnComplete(WhileAlive([this, &tweens, &wheel, &audio, target] {
                    audio.FadeOutSound("wheel");
                    tweens
                        .RotateZ(wheel, 360.0f * static_cast<float>(deccelerateRound) + target,
                                 deccelerateTime)
                        .SetRelative()
                        .SetEase(engine::Ease::OutBack, kWheelOvershoot)
                        .OnComplete(WhileAlive([this] { StartRoutine(RevealRing()); }));
                }));
        }));
}

// Shows the ring's children one after another, 0.2 s apart, each growing to 1.2 and shrinking back
// while the next one grows. The buttons come only after the last child, so the ring cannot be spun
// while it is still appearing.
engine::Routine WheelPanel::RevealRing() {
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    for (engine::GameObject* child : mRingChildren) {
        if (child == nullptr) {
            continue;
        }
        child->SetActive(true);
        const float grown = 1.0f + outWheelScale;
        tweens.Scale(*child, grown, kRevealStep).OnComplete([&tweens, child] {
            tweens.Scale(*child, 1.0f, kRevealStep);
        });
        co_await engine::WaitForSeconds{kRevealStep};
    }
    // In the first game the free spin is the only button offered, without a close button; later
    // games offer the close button and the advert instead.
    if (GameData::Instance().WheelUseTimes.Value == 1) {
        if (mSpinBtn != nullptr) {
            mSpinBtn->SetActive(true);
        }
    } else {
        if (mClose != nullptr) {
            mClose->SetActive(true);
        }
        ShowADBtn = true;
        CheckADState();
    }
    if (mCloseText != nullptr) {
        engine::Fade(tweens, *mCloseText, 1.0f, kCloseFadeIn);
    }
}

// Reached from the free spin button and from a watched advert. The buttons go away first, so the
// ring cannot be started twice or closed while the lights run.
void WheelPanel::SpinRing() {
    engine::World& world = GetWorld();
    PlayerEventController::LogEvent(world, "af_purchase");
    PlayerEventController::LogEvent(world, "ad_success_video_" + videoPlacement);
    ShowADBtn = false;
    CheckADState();
    for (engine::GameObject* part : {mSpinBtn, mClose}) {
        if (part != nullptr) {
            part->SetActive(false);
        }
    }
    GameRewardManager& rewards = GameRewardManager::Instance();
    try {
        rewards.GetWheelMultiReward();
    } catch (const RewardTableError& error) {
        // The prize drawn already stands at x1; it is shown and the game ends as a plain close would.
        engine::Log::Error(std::string("The wheel cannot draw its multiplier: ") + error.what());
        GetWheelReward();
        return;
    }
    // The multiplier is stored before the lights start, so stopping them early costs the player
    // nothing.
    mPay.CreditMultiplier(rewards.GetWheelMultiRewardValue());
    StartRoutine(RunLights());
}

void WheelPanel::OnVideoWatched() {
    // A close taken while the video played has paid x1 already; the ring cannot pay again.
    if (mPaid || !IsVisible()) {
        return;
    }
    SpinRing();
}

void WheelPanel::Light(int position, bool on) {
    // The position is not checked, so callers must keep it within 0 to kRingSize - 1.
    engine::GameObject* child = mRingChildren[static_cast<std::size_t>(position)];
    if (engine::GameObject* light = child != nullptr ? child->Find("light") : nullptr) {
        light->SetActive(on);
    }
}

// Runs the lights around the ring and stops on the place of the drawn index r. Counting starts
// from position 2; the 5 fast and 15 steady steps are four whole rounds and end on 2 again. Then r
// + 4 slowing steps and the final one follow, so the last light is at (r + 2) % 5: index 0 ends at
// 2, index 3 at 0. Changing a step count, the start or the 4 moves the stop away from the drawn
// multiplier.
engine::Routine WheelPanel::RunLights() {
    IGameAudio& audio = GetWorld().Get<GameServices>().Audio();
    const int stopAt = GameRewardManager::Instance().WheelMultiReward + 4;
    Light(mLit, false);
    mLit = 2;
    double pause = kLightStart;
    // Capturing by reference is fine across the waits, because the lambda and the locals it uses
    // live together in the coroutine's frame.
    auto step = [&](double change) {
        mLit = (mLit + 1) % kRingSize;
        Light(mLit, true);
        audio.PlaySound("wheel_count", false);
        pause = std::clamp(pause + change, kLightMin, kLightMax);
    };
    for (int i = 0; i < kFastSteps; ++i) {
        step(-kLightChange);
        co_await engine::WaitForSeconds{pause};
        Light(mLit, false);
    }
    for (int i = 0; i < kSteadySteps; ++i) {
        step(0);
        co_await engine::WaitForSeconds{pause};
        Light(mLit, false);
    }
    for (int i = 0;; ++i) {
        if (i == stopAt) {
            mLit = (mLit + 1) % kRingSize;
            // This light is not put out again; it stays on the result while the prize is shown.
            Light(mLit, true);
            co_await engine::WaitForSeconds{kLitBeforePay};
            GetWheelReward();
            co_return;
        }
        step(kLightChange);
        co_await engine::WaitForSeconds{pause};
        Light(mLit, false);
    }
}

void WheelPanel::GetWheelReward() {
    // A close and the end of the lights may both arrive here, and only the first may show the
    // prize and schedule the closing.
    if (mPaid) {
        return;
    }
    mPaid = true;
    const GameRewardManager& rewards = GameRewardManager::Instance();
    const std::int32_t multiplier = rewards.GetWheelMultiRewardValue();
    // Already credited as it was drawn (WheelPay); this only shows it.
    if (mEffectImg != nullptr) {
        if (engine::GameObject* icon = mEffectImg->Find("Icon")) {
            if (auto* image = icon->GetComponent<engine::Image>()) {
                image->SetSprite(WheelArt::PrizeSprite(rewards.WheelResult));
            }
        }
        // The prize pictures are named by kind plus 4000, so kind 3 shows the child "4003". The
        // loop starts at 1 and leaves the first child as it is.
        const std::string shown = std::to_string(rewards.WheelResult + 4000);
        const auto& children = mEffectImg->Children();
        for (std::size_t i = 1; i < children.size(); ++i) {
            engine::GameObject& child = *children[i];
            const bool isPrize = child.Name() == shown;
            child.SetActive(isPrize);
            if (isPrize) {
                // Beneath the chosen picture, the child named after the multiplier is shown and
                // its siblings are hidden.
                for (const auto& count : child.Children()) {
                    count->SetActive(count->Name() == std::to_string(multiplier));
                }
            }
        }
        // The pop grows from nothing, so the scale an earlier game ended with has to be cleared
        // first.
        mEffectImg->GetTransform().SetLocalScale({0, 0, 0});
        GetWorld()
            .Get<engine::TweenSystem>()
            .Scale(*mEffectImg, 1.0f, kPrizePop)
            .SetEase(engine::Ease::OutBack);
    }
    if (mEffect != nullptr) {
        mEffect->SetActive(true);
        if (auto* animation = mEffect->GetComponent<engine::SkeletonAnimation>()) {
            animation->SetAnimation("light", true);
        }
    }
    Invoke([this] { CloseGame(); }, kPrizeShown);
}

void WheelPanel::ClickClose() {
    ShowADBtn = false;
    CheckADState();
    if (mClose != nullptr) {
        mClose->SetActive(false);
    }
    // Comes before the full-screen advert so that mPaid is already set: a reward video that
    // finishes late then finds the game paid and does not spin the ring.
    GetWheelReward();
    GetWorld().Get<FullADManager>().PlayFullAD("wheel");
}

void WheelPanel::CloseGame() {
    // UIManager::HideUIPanel puts the canvas scaling and the slot machine's music back.
    HidePanel();
    GameData::Instance().CheckCanUnlockLevel();
}

}  // namespace lumbra
