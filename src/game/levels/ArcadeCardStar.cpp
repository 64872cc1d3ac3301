/*
 * Flares the child named "Shine" for as long as the component is enabled, on a repeating timer
 * that enabling starts and disabling cancels.
 */
#include "game/levels/ArcadeCardStar.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

namespace lumbra {

void ArcadeCardStar::OnEnable() {
    // The first flare comes a full period after enabling; a timer left over is cancelled first so
    // that two never run together.
    CancelInvoke(mRepeat);
    mRepeat = InvokeRepeating([this] { Shine(); }, kShineEverySeconds, kShineEverySeconds);
}

void ArcadeCardStar::OnDisable() {
    CancelInvoke(mRepeat);
    mRepeat = 0;
}

void ArcadeCardStar::Shine() {
    engine::GameObject* shine = GetGameObject().Find("Shine");
    auto* image = shine != nullptr ? shine->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) {
        return;
    }
    ++mShines;
    auto& tweens = GetWorld().Get<engine::TweenSystem>();
    // Tweens left from the last flare would pull against the scale and alpha set below.
    tweens.KillAll(*shine);
    shine->SetActive(true);
    shine->GetTransform().SetLocalScale({0.6f, 0.6f, 1});
    image->SetAlpha(0.9f);
    tweens.Scale(*shine, 1.3f, kShineSeconds).SetEase(engine::Ease::OutCubic);
    engine::Fade(tweens, *image, 0, kShineSeconds).OnComplete([shine] { shine->SetActive(false); });
}

}  // namespace lumbra
