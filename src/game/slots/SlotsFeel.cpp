/*
 * Shows what surrounds a spin: a win banner that pops up and hides itself, a glowing pay line, and
 * a dimmed spin button with a countdown while the spin stock is empty. Awake looks up the
 * template's parts and hides them, and BindSpin hands over the button whose normal colours are
 * kept for later. Coin wins and bonus games both go through ShowBanner, which restarts the pop and
 * the hide timer. The glow and the out-of-spins look are driven from Update instead, by the clock
 * and by the player state. Clear cuts the banner and glow short when a new spin begins.
 */
#include "game/slots/SlotsFeel.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/slots/SlotsManager.h"
#include "game/util/Utils.h"

namespace lumbra {
namespace {

// One banner size with the font sizes that fit it. The title points at a string literal, so a copy
// of this struct can be kept without owning the text.
struct TierLook {
    const char* title;
    engine::Vec2 size;
    int titleSize;
    int amountSize;
};

// The banner grows with the win: a small win stays inside the reel window, a huge one spans it.
TierLook LookOf(WinTier tier) {
    switch (tier) {
        case WinTier::Huge:
            return {"HUGE WIN", {560, 190}, 44, 84};
        case WinTier::Big:
            return {"BIG WIN", {470, 160}, 38, 68};
        case WinTier::Small:
        default:
            return {"WIN", {360, 130}, 32, 52};
    }
}

// Looks up a child's component by path. A missing child and a child without that component are
// both logged and give nullptr, so users of the result check it and the rest of the show goes on
// without that part.
template <typename T>
T* PartOf(engine::GameObject& root, const char* path) {
    engine::GameObject* found = root.Find(path);
    T* part = found != nullptr ? found->GetComponent<T>() : nullptr;
    if (part == nullptr) {
        engine::Log::Error(std::string("SlotsFeel: the template has no \"") + path + "\" of the right kind");
    }
    return part;
}

}  // namespace

void SlotsFeel::Awake() {
    engine::GameObject& root = GetGameObject();
    mBanner = root.Find("WinBanner");
    mTitle = PartOf<engine::Text>(root, "WinBanner/Title");
    mAmount = PartOf<engine::Text>(root, "WinBanner/Amount");
    mGlow = PartOf<engine::Image>(root, "PayLineGlow");
    mNextSpin = PartOf<engine::Text>(root, "NextSpin");
    if (mBanner != nullptr) {
        mBanner->SetActive(false);
    }
    if (mGlow != nullptr) {
        mGlow->GetGameObject().SetActive(false);
    }
    if (mNextSpin != nullptr) {
        mNextSpin->GetGameObject().SetActive(false);
    }
}

// The colours read here become the ones restored when spins come back, so this has to run while
// the button has its normal look. Binding a dimmed button would make the dimmed colours permanent.
void SlotsFeel::BindSpin(engine::GameObject& spin) {
    mSpinImage = spin.GetComponent<engine::Image>();
    engine::GameObject* label = spin.Find("Label");
    mSpinLabel = label != nullptr ? label->GetComponent<engine::Text>() : nullptr;
    if (mSpinImage != nullptr) {
        mSpinColor = mSpinImage->GetColor();
    }
    if (mSpinLabel != nullptr) {
        mLabelColor = mSpinLabel->GetColor();
    }
}

void SlotsFeel::Update() {
    const double now = GetWorld().GetClock().Time();
    if (mGlow != nullptr && mGlow->GetGameObject().ActiveSelf()) {
        // The glow has no timer of its own: LightPayLine stores an end time and this check turns
        // the line off on the first frame at or past it.
        if (now >= mGlowUntil) {
            mGlow->GetGameObject().SetActive(false);
        } else {
            // The line breathes in thickness, staying solid so it reads as lit over any symbol.
            const double wave = std::sin(now * kGlowPulseHz * 2 * std::numbers::pi);
            mGlow->GetTransform().SetLocalScale(
                mGlow->GetTransform().LocalScale().WithY(static_cast<float>(1 + kGlowSwell * wave)));
        }
    }
    // Out of spins only counts once the player state is loaded, and never mid-spin (the stock is
    // paid before the reels run, so the last spin's reels would otherwise look disabled).
    const GameData& data = GameData::Instance();
    const bool outOfSpins =
        data.IsGameDataInitSuccess && !SlotsManager::IsRunning && data.SpinTimes.Value <= 0;
    // The look is switched only when the state flips, so the colours are not set again each frame.
    if (outOfSpins != mOutOfSpins) {
        ShowOutOfSpins(outOfSpins);
    }
    if (mOutOfSpins) {
        ShowCountdown(data.IsRecover ? data.RecoverSpinTimeLeft : -1);
    }
}

void SlotsFeel::ShowOutOfSpins(bool show) {
    mOutOfSpins = show;
    mShownSeconds = -1;
    if (mSpinImage != nullptr) {
        mSpinImage->SetColor(show ? kSpinDimmed : mSpinColor);
    }
    if (mSpinLabel != nullptr) {
        mSpinLabel->SetColor(show ? kLabelDimmed : mLabelColor);
    }
    if (mNextSpin != nullptr) {
        mNextSpin->GetGameObject().SetActive(show);
    }
}

void SlotsFeel::ShowCountdown(std::int32_t secondsLeft) {
    // The text is only rebuilt when the second changes, so the idle frames allocate nothing.
    if (mNextSpin == nullptr || secondsLeft == mShownSeconds) {
        return;
    }
    mShownSeconds = secondsLeft;
    mNextSpin->SetText(secondsLeft >= 0 ? "next spin in " + Countdown(secondsLeft) : "no spins left");
}

void SlotsFeel::ShowWin(std::int32_t value, WinTier tier) {
    ShowBanner(LookOf(tier).title, "+" + Utils::GetNumberByThousand(value), tier);
}

// The banner takes the Big layout for its size and fonts, but its title is "BONUS" because
// ShowBanner uses the tier only for measurements.
void SlotsFeel::ShowBonus(CellCode bonus) {
    ShowBanner("BONUS", BonusName(bonus), WinTier::Big);
}

// Shared by coin wins and bonus games. It may be called while an earlier banner is still up: the
// texts are replaced, the pop starts over and the show time counts from now.
void SlotsFeel::ShowBanner(const char* title, const std::string& amount, WinTier tier) {
    if (mBanner == nullptr || mTitle == nullptr || mAmount == nullptr) {
        return;
    }
    const TierLook look = LookOf(tier);
    mBanner->GetTransform().SetSizeDelta(look.size);
    mTitle->SetText(title);
    mTitle->SetFontSize(look.titleSize);
    // Offsets follow the banner's height: a Huge banner 190 high puts the title at 47.5 and the
    // amount at -26.6, a Small one 130 high at 32.5 and -18.2.
    mTitle->GetTransform().SetLocalPosition(
        mTitle->GetTransform().LocalPosition().WithY(look.size.y * kTitleAt));
    mAmount->SetText(amount);
    mAmount->SetFontSize(look.amountSize);
    mAmount->GetTransform().SetLocalPosition(
        mAmount->GetTransform().LocalPosition().WithY(look.size.y * kAmountAt));
    mBanner->SetActive(true);
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // An earlier pop still running would go on writing the scale, so it is ended before the start
    // scale is set. OutBack then carries the banner slightly past full size before it settles at
    // 1.
    tweens.KillAll(*mBanner);
    mBanner->GetTransform().SetLocalScale({kPopFrom, kPopFrom, 1});
    tweens.Scale(*mBanner, 1.0f, kPopSeconds).SetEase(engine::Ease::OutBack);
    // Without this the previous banner's timer would hide the new one before its 2.2 s are over.
    if (mHide != 0) {
        CancelInvoke(mHide);
    }
    mHide = Invoke(
        [this] {
            // A zero id means no hide is due, so ShowBanner and Clear do not cancel a timer that
            // has already fired.
            mHide = 0;
            mBanner->SetActive(false);
        },
        kWinShowSeconds);
}

void SlotsFeel::LightPayLine() {
    if (mGlow == nullptr) {
        return;
    }
    mGlowUntil = GetWorld().GetClock().Time() + kWinShowSeconds;
    // The last glow may have ended in mid-breath, so the thickness starts again from 1.
    mGlow->GetTransform().SetLocalScale(mGlow->GetTransform().LocalScale().WithY(1));
    mGlow->GetGameObject().SetActive(true);
}

void SlotsFeel::Clear() {
    if (mHide != 0) {
        CancelInvoke(mHide);
        mHide = 0;
    }
    if (mBanner != nullptr) {
        GetWorld().Get<engine::TweenSystem>().KillAll(*mBanner);
        mBanner->SetActive(false);
    }
    if (mGlow != nullptr) {
        mGlow->GetGameObject().SetActive(false);
    }
}

// Negative input counts as 0. For 3723 seconds, hours are 1, minutes are 62 % 60 = 2 and the rest
// is 3, giving "1:02:03"; below an hour the minutes lead without padding.
std::string SlotsFeel::Countdown(std::int32_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    const std::int32_t hours = seconds / 3600;
    const std::int32_t minutes = seconds / 60 % 60;
    const std::int32_t rest = seconds % 60;
    const auto two = [](std::int32_t value) { return (value < 10 ? "0" : "") + std::to_string(value); };
    if (hours > 0) {
        return std::to_string(hours) + ":" + two(minutes) + ":" + two(rest);
    }
    return std::to_string(minutes) + ":" + two(rest);
}

const char* SlotsFeel::BonusName(CellCode bonus) {
    switch (bonus) {
        case CellCode::Canno:
            return "CANNON BLAST";
        case CellCode::Wheel:
            return "LUCKY WHEEL";
        case CellCode::Box:
            return "LUCKY BOXES";
        default:
            return "BONUS";
    }
}

}  // namespace lumbra
