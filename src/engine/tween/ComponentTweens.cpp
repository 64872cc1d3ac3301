/*
 * Builds tweens of component values by giving TweenSystem a getter, a setter, an end value and a
 * duration. The getter is not called here: the system reads the start value once the delay is
 * over, so a fade begins from the alpha the component has at that moment. The lambdas hold raw
 * pointers, which is why each call also names the object and the component whose destruction must
 * end the tween.
 */
#include "engine/tween/ComponentTweens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

// Each lambda captures one pointer, which std::function stores without allocating.

Tween Fade(TweenSystem& tweens, Graphic& graphic, float alpha, double seconds) {
    Graphic* target = &graphic;
    // The component is passed besides its object because it can be destroyed while the object
    // lives on.
    return tweens.Float([target] { return target->Alpha(); }, [target](float a) { target->SetAlpha(a); },
                        alpha, seconds, &graphic.GetGameObject(), &graphic);
}

Tween Fade(TweenSystem& tweens, CanvasGroup& group, float alpha, double seconds) {
    CanvasGroup* target = &group;
    return tweens.Float([target] { return target->Alpha(); }, [target](float a) { target->SetAlpha(a); },
                        alpha, seconds, &group.GetGameObject(), &group);
}

Tween FadeVolume(TweenSystem& tweens, AudioSource& source, float volume, double seconds) {
    AudioSource* target = &source;
    return tweens.Float([target] { return target->Volume(); }, [target](float v) { target->SetVolume(v); },
                        volume, seconds, &source.GetGameObject(), &source);
}

Tween Fill(TweenSystem& tweens, Image& image, float amount, double seconds) {
    Image* target = &image;
    return tweens.Float([target] { return target->FillAmount(); },
                        [target](float f) { target->SetFillAmount(f); }, amount, seconds,
                        &image.GetGameObject(), &image);
}

Tween ScrollTo(TweenSystem& tweens, ScrollRect& scroll, Vec2 normalizedPosition, double seconds) {
    ScrollRect* target = &scroll;
    // Vector tweens carry three floats, so the position travels with z at 0, and XY() drops it
    // again. One tween drives both axes, keeping them in step.
    return tweens.Vector(
        [target] {
            const Vec2 p = target->NormalizedPosition();
            return Vec3{p.x, p.y, 0};
        },
        [target](Vec3 p) { target->SetNormalizedPosition(p.XY()); },
        {normalizedPosition.x, normalizedPosition.y, 0}, seconds, &scroll.GetGameObject(), &scroll);
}

}  // namespace engine
