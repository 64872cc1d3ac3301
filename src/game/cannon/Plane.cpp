/*
 * Moves a pooled plane across its lane and turns a cannonball contact into coins. StartFly draws
 * the value and resets what the last flight left behind, then Update advances the plane until it
 * has crossed or been hit. Both exits go through CannonPanel::DestroyPlane, which calls Park, a
 * hit plane after its explosion. A direction of 0 stops movement and further hits.
 */
#include "game/cannon/Plane.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"

namespace lumbra {
namespace {

// Units per second. A name other than "big" or "middle" counts as small, here and in SizeOf.
float SpeedOf(const std::string& type) {
    if (type == "big") {
        return 150;
    }
    return type == "middle" ? 175.0f : 200.0f;
}

CannonPanel::Size SizeOf(const std::string& type) {
    if (type == "big") {
        return CannonPanel::Size::Big;
    }
    return type == "middle" ? CannonPanel::Size::Middle : CannonPanel::Size::Small;
}

}  // namespace

void Plane::Awake() {
    engine::GameObject& self = GetGameObject();
    // The template's three children, by place: the picture, the explosion, the value.
    if (self.ChildCount() >= 3) {
        mPicture = &self.Child(0);
        mExplosion = &self.Child(1);
        mExplosionAnimation = mExplosion->GetComponent<engine::SkeletonAnimation>();
        mValueText = self.Child(2).GetComponent<engine::Text>();
    }
    mCollider = self.GetComponent<engine::BoxCollider2D>();
}

void Plane::StartFly(int flyDirection) {
    // Drawn first because it can throw: direction is still 0 from Park, so a failed start leaves
    // the plane at rest.
    Value = GameRewardManager::Instance().GetCannoResult(PlaneType);
    distance = 0;
    speed = SpeedOf(PlaneType);
    direction = flyDirection;
    mShotDown = false;
    if (mPicture != nullptr) {
        mPicture->SetActive(true);
    }
    if (mExplosion != nullptr) {
        if (mExplosionAnimation != nullptr) {
            mExplosionAnimation->ClearAnimation();
        }
        mExplosion->GetTransform().SetLocalScale({1, 1, 1});
        mExplosion->SetActive(false);
    }
    if (mValueText != nullptr) {
        mValueText->SetText(std::to_string(Value));
        mValueText->GetGameObject().SetActive(true);
    }
    if (mCollider != nullptr) {
        mCollider->SetEnabled(true);
    }
}

void Plane::Park() {
    direction = 0;
    distance = 0;
    mShotDown = false;
    // Without this, the explosion timer of a plane parked early, as when the game closes, could
    // cut short its next flight.
    CancelInvoke(mReturn);
    mReturn = 0;
    if (mCollider != nullptr) {
        mCollider->SetEnabled(false);
    }
    GetGameObject().SetActive(false);
}

void Plane::Update() {
    if (direction == 0) {
        return;
    }
    const auto step = static_cast<float>(speed * GetWorld().GetClock().DeltaTime());
    GetGameObject().GetTransform().SetLocalPosition(GetGameObject().GetTransform().LocalPosition().WithX(
        GetGameObject().GetTransform().LocalPosition().x + (step * static_cast<float>(direction))));
    distance += step;
    // distance grows whichever way the plane flies. With an ActualWidth of 1080 the limit is 1230,
    // which a big plane at 150 per second reaches in 8.2 s.
    if (distance >= halfWidth + static_cast<float>(GameManager::ActualWidth) && mPanel != nullptr) {
        mPanel->DestroyPlane(*this, SizeOf(PlaneType));
    }
}

void Plane::OnTriggerEnter2D(engine::BoxCollider2D& other) {
    if (direction == 0 || mPanel == nullptr || other.GetGameObject().Tag() != CannonPanel::kTag) {
        return;
    }
    auto* ball = other.GetGameObject().GetComponent<Cannon>();
    // A ball counts once: when it meets two planes in the same step, the first one takes it.
    if (ball == nullptr || !ball->Flying()) {
        return;
    }
    mPanel->AddReward(Value);
    // Stopping the ball here is what makes the Flying check above fail for a second plane it
    // touches.
    mPanel->DestroyCannon(*ball);
    if (mCollider != nullptr) {
        mCollider->SetEnabled(false);
    }
    GetWorld().Get<GameServices>().Audio().PlaySound("boom", false);
    direction = 0;
    mShotDown = true;
    if (mPicture != nullptr) {
        mPicture->SetActive(false);
    }
    if (mValueText != nullptr) {
        mValueText->GetGameObject().SetActive(false);
    }
    if (mExplosion != nullptr) {
        mExplosion->SetActive(true);
        if (mExplosionAnimation != nullptr) {
            mExplosionAnimation->SetAnimation("start", false);
        }
    }
    // The plane stays active while the explosion plays, which is why DestroyPlane still accepts it
    // although direction is 0.
    mReturn = Invoke(
        [this] {
            mReturn = 0;
            if (mPanel != nullptr) {
                mPanel->DestroyPlane(*this, SizeOf(PlaneType));
            }
        },
        kExplosionSeconds);
}

}  // namespace lumbra
