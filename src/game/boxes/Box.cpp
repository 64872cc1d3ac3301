/*
 * Animates one lucky box and switches its child objects between closed, opened and card views.
 * Awake looks up the children and records their rest positions, which the later animations start
 * from or return to. Clicks go to the panel, which must be given through SetPanel before the box
 * floats or responds. `reward` has to be filled before Open, Reveal or ShowCard, since each copies
 * it into the visible icon and text. Child pointers are tested before use, so a layout lacking a
 * part just skips that step.
 */
#include "game/boxes/Box.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boxes/BoxPanel.h"
#include "game/boxes/BoxPrize.h"
#include "game/ui/OptionalParts.h"

namespace lumbra {
void Box::Awake() {
    engine::GameObject& self = GetGameObject();
    mNormal = self.Find("normal");
    mWhat = self.Find("normal/what");
    mNoChoose = self.Find("normal/noChoose");
    mCardIcon = ComponentAt<engine::Image>(self.Find("normal/noChoose/Icon"));
    mCardValue = ComponentAt<engine::Text>(self.Find("normal/noChoose/Value"));
    mCoinEffect = self.Find("CoinEffect");
    mEffectIcon = ComponentAt<engine::Image>(self.Find("CoinEffect/CoinEff/jinbi"));
    mEffectValue = ComponentAt<engine::Text>(self.Find("CoinEffect/CoinEff/jinbi/value"));
    if (mNoChoose != nullptr) {
        // Taken before any animation has run, so ResetBox can put the card back wherever it was
        // moved.
        mCardOrigin = mNoChoose->GetTransform().LocalPosition();
    }
    if (mEffectIcon != nullptr) {
        mPrizeOrigin = mEffectIcon->GetTransform().LocalPosition();
    }
    // Bound here rather than at the first frame: a box can be clicked the frame its screen opens.
    if (auto* button = self.GetComponent<engine::Button>()) {
        button->onClick.AddListener([this] {
            // Tested at click time because the panel may be set after Awake has bound the
            // listener.
            if (mPanel != nullptr) {
                mPanel->OnBoxClicked(*this);
            }
        });
    }
}

void Box::OnEnable() {
    // A speed of zero would hold the box still at its time-zero offset, and a negative one would
    // run the path backwards.
    if (speed <= 0) {
        speed = 1;
    }
    originalPos = GetGameObject().GetTransform().LocalPosition();
}

// Where the box floated to is not where it belongs: the next game records its place again.
void Box::OnDisable() {
    GetGameObject().GetTransform().SetLocalPosition(originalPos);
}

void Box::Update() {
    if (mPanel == nullptr || mPanel->isGetReward) {
        return;
    }
    // The position is computed from the clock and the recorded place, not added to the last
    // position, so no error builds up. With offset 10 on each axis, t = 0 gives (0, 0, 10), a
    // quarter turn gives (10, 0, 0), and an eighth gives about (7.1, 5, 7.1). Because y uses sin
    // times cos, it reaches only half of offset.y and traces a figure of eight against x.
    const auto t = static_cast<float>(GetWorld().GetClock().Time()) * speed;
    const float s = std::sin(t);
    const float c = std::cos(t);
    GetGameObject().GetTransform().SetLocalPosition(
        originalPos + engine::Vec3{offset.x * s, offset.y * c * s, offset.z * c});
}

void Box::ResetBox() {
    canPlay = true;
    IsGetReward = false;
    SetActive(mNormal, true);
    SetActive(mWhat, true);
    SetActive(mCoinEffect, false);
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    if (mCoinEffect != nullptr) {
        // Running tweens are killed before the transform is restored; one left alive would
        // overwrite the restored values on its next step.
        tweens.KillAll(*mCoinEffect);
        mCoinEffect->GetTransform().SetLocalScale({1, 1, 1});
    }
    if (mEffectIcon != nullptr) {
        tweens.KillAll(mEffectIcon->GetGameObject());
        mEffectIcon->GetTransform().SetLocalPosition(mPrizeOrigin);
    }
    if (mNoChoose != nullptr) {
        tweens.KillAll(*mNoChoose);
        mNoChoose->GetTransform().SetLocalPosition(mCardOrigin);
        mNoChoose->GetTransform().SetLocalScale({1, 1, 1});
        mNoChoose->SetActive(false);
    }
}

void Box::Open() {
    if (mEffectIcon != nullptr) {
        mEffectIcon->SetSprite(BoxPrizeSprite(reward.Type));
    }
    if (mEffectValue != nullptr) {
        mEffectValue->SetText(BoxPrizeText(reward));
    }
    SetActive(mNormal, false);
    SetActive(mCoinEffect, true);
    // The box bursts open and the prize rises out of it.
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    if (mCoinEffect != nullptr) {
        mCoinEffect->GetTransform().SetLocalScale({0.6f, 0.6f, 1});
        tweens.Scale(*mCoinEffect, engine::Vec3{1, 1, 1}, kOpenPopSeconds).SetEase(engine::Ease::OutBack);
    }
    if (mEffectIcon != nullptr) {
        // The start is worked out from the recorded origin, so repeated openings do not drift. The
        // prize begins 40 units lower and arrives after 0.4 seconds, slightly later than the
        // 0.3-second burst.
        mEffectIcon->GetTransform().SetLocalPosition(mPrizeOrigin - engine::Vec3{0, kPrizeRise, 0});
        tweens.LocalMove(mEffectIcon->GetGameObject(), mPrizeOrigin, kPrizeRiseSeconds)
            .SetEase(engine::Ease::OutCubic);
    }
}

void Box::FillCard() {
    if (mCardIcon != nullptr) {
        mCardIcon->SetSprite(BoxPrizeSprite(reward.Type));
    }
    if (mCardValue != nullptr) {
        mCardValue->SetText(BoxPrizeText(reward));
    }
    // The question mark gives way to the prize, and stays hidden until ResetBox shows it again.
    SetActive(mWhat, false);
}

void Box::Reveal() {
    FillCard();
    if (mNoChoose == nullptr) {
        return;
    }
    // The tween below is relative, so its target is added to the starting scale: 0 + 1 ends at
    // full size, whereas starting from 1 would end at 2.
    mNoChoose->GetTransform().SetLocalScale({0, 0, 0});
    mNoChoose->SetActive(true);
    GetWorld()
        .Get<engine::TweenSystem>()
        .Scale(*mNoChoose, engine::Vec3{1, 1, 1}, kCardPopSeconds)
        .SetRelative()
        .SetEase(engine::Ease::OutBack);
}

void Box::ShowCard() {
    FillCard();
    // The card is a child of "normal", which Open hides, so the parent must be active again for
    // the card to appear.
    SetActive(mNormal, true);
    SetActive(mCoinEffect, false);
    if (mNoChoose != nullptr) {
        mNoChoose->GetTransform().SetLocalScale({1, 1, 1});
        mNoChoose->SetActive(true);
    }
}

}  // namespace lumbra
