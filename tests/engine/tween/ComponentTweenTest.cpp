/*
 * Tests the tween helpers that animate a component's own value, such as a text's alpha, an image's
 * fill, a scroll position or a source's volume. Each helper takes the world's tween system and a
 * component, and stepping the world then moves the value toward its target. One test compares
 * values partway and at the end; the others remove the component or its whole object in the middle
 * of a tween and check that the tween goes with it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/ComponentTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace engine {
namespace {

// The content is 1400 high and the viewport stretches to the panel's 400, which leaves 1000 to
// scroll. The scroll test's expected position rests on that difference.
constexpr const char* kPanel = R"({
  "name": "Panel", "transform": { "size": [300, 400] },
  "components": [ { "type": "CanvasGroup" }, { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport" } ],
  "children": [
    { "name": "Close", "components": [ { "type": "Text", "text": "Close" } ] },
    { "name": "shadow", "components": [ { "type": "Image", "fillMethod": "vertical" } ] },
    { "name": "Viewport", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
      "children": [ { "name": "Content", "transform": { "anchorMin": [0, 1], "anchorMax": [1, 1],
                                                        "pivot": [0.5, 1], "size": [0, 1400] } } ] } ]
})";

class ComponentTweens : public ::testing::Test, protected testing::UiScene {
  protected:
    ComponentTweens() {
        Add(kPanel);
        world.RunFrame(1.0 / 60);
    }
    // Bound before the constructor body runs, which works because the world belongs to a base
    // class and so already exists.
    TweenSystem& tweens = world.Get<TweenSystem>();
};

TEST_F(ComponentTweens, FadeFillAndScrollReachTheirTargets) {
    auto& text = *At("Panel/Close").GetComponent<Text>();
    auto& shadow = *At("Panel/shadow").GetComponent<Image>();
    auto& group = *At("Panel").GetComponent<CanvasGroup>();
    auto& scroll = *At("Panel").GetComponent<ScrollRect>();
    text.SetAlpha(0);
    Fade(tweens, text, 1, 1.0);
    Fill(tweens, shadow, 0, 0.5).SetEase(Ease::OutBack);  // overshoots below 0; the image clamps
    Fade(tweens, group, 0.25f, 0.5);
    ScrollTo(tweens, scroll, {0, 0.25f}, 0.5);
    world.Step(0.25);
    EXPECT_NEAR(text.Alpha(), 0.25f, 0.03f);
    // Halfway through its 0.5 s OutBack gives about 1.088, so a fill going from 1 to 0 asks for
    // roughly -0.088 here.
    EXPECT_GE(shadow.FillAmount(), 0.0f);
    world.Step(0.3);
    EXPECT_EQ(shadow.FillAmount(), 0.0f);
    EXPECT_EQ(group.Alpha(), 0.25f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.25f, 1e-5);
    // Position 1 is the top and 0 the bottom, so 0.25 lies three quarters of the way down: 0.75 *
    // 1000 = 750.
    EXPECT_NEAR(At("Panel/Viewport/Content").GetTransform().LocalPosition().y, 750, 1e-2);
    world.Step(0.5);
    EXPECT_EQ(text.Alpha(), 1.0f);
}

TEST_F(ComponentTweens, AVolumeFadeEndsWithTheSourcesObject) {
    GameObject& speaker = world.CreateObject("Wheel");
    auto& source = speaker.AddComponent<AudioSource>();
    source.SetClip(AudioClip::Silent("wheel", 10));
    source.Play();
    FadeVolume(tweens, source, 0, 1.0);
    world.Step(0.5);
    EXPECT_NEAR(source.Volume(), 0.5f, 0.03f);
    world.Destroy(speaker);
    // Half of the fade is still to come, so the tween can only be gone because its object is.
    world.Step(0.1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ComponentTweens, ATweenEndsWithItsComponentWhenTheObjectStays) {
    GameObject& shadowObject = At("Panel/shadow");
    auto& shadow = *shadowObject.GetComponent<Image>();
    bool completed = false;
    Fade(tweens, shadow, 0, 1.0).OnComplete([&completed] { completed = true; });
    auto& text = *At("Panel/Close").GetComponent<Text>();
    Tween kept = Fade(tweens, text, 0, 1.0);
    world.Step(0.2);
    shadowObject.DestroyComponentImmediate(shadow);
    // The object lives on, so a tween tied to the object alone would still count here. It has to
    // be gone before the next step, which is when it would write again.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    world.Step(1.0);  // under ASan, a fade still running would write to the freed image
    EXPECT_FALSE(completed) << "it ends silently";
    EXPECT_FALSE(kept.IsActive()) << "the other fade ran to its end";
    EXPECT_FLOAT_EQ(text.Alpha(), 0);
}

}  // namespace
}  // namespace engine
