#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class AudioSource;
class CanvasGroup;
class Graphic;
class Image;
class ScrollRect;
class TweenSystem;

// Tweens of component values. Each is bound to the component and its object, so it ends silently
// when either is destroyed.
Tween Fade(TweenSystem& tweens, Graphic& graphic, float alpha, double seconds);  // an image's or text's alpha
Tween Fade(TweenSystem& tweens, CanvasGroup& group, float alpha, double seconds);
Tween FadeVolume(TweenSystem& tweens, AudioSource& source, float volume, double seconds);
Tween Fill(TweenSystem& tweens, Image& image, float amount, double seconds);
Tween ScrollTo(TweenSystem& tweens, ScrollRect& scroll, Vec2 normalizedPosition, double seconds);

}  // namespace engine
