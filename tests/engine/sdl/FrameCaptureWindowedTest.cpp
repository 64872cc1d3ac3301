/*
 * Checks on a real window that a frame capture requested from the world is answered by the app
 * with the pixels it draws, and that the app skips drawing while idle but draws again once the
 * scaling changes. Both tests show one card on a plain background and step the frames by hand,
 * because the outcome depends on which call follows which frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/WindowedSupport.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/UiComponents.h"

namespace engine {
namespace {

using testing::SoftwareWindow;

constexpr const char* kCard = R"({
  "name": "Canvas", "transform": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
  "children": [
    { "name": "Card", "transform": { "size": [300, 300] },
      "components": [ { "type": "Image", "color": "#ff6b6b" } ] }
  ]
})";

using WindowedSmoke = testing::WindowedTest;

// A 600 x 800 window: wider than the reference shape, so "expand" and "by width" differ.
WindowOptions CaptureWindow() {
    WindowOptions options = SoftwareWindow(600, 800);
    // Full blue, which the card's 0x6b blue cannot be mistaken for, so one channel of a corner
    // pixel tells background from card.
    options.background = {0, 0, 1, 1};
    return options;
}

TEST_F(WindowedSmoke, AScreenCaptureReadsTheFrameAsDrawn) {
    SdlApp& app = Open(CaptureWindow());
    world.Instantiate(Template::Parse(kCard, "card.json"));
    std::optional<PixelImage> captured;
    int answers = 0;
    // The callback writes to locals by reference, so the request has to be served before the test
    // returns.
    world.Get<FrameCapture>().Request([&](const std::optional<PixelImage>& frame) {
        ++answers;
        captured = frame;
    });
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(answers, 0) << "a drawing backend answers, not the frame's end";
    app.ServeCaptures();
    ASSERT_EQ(answers, 1);
    // The pixel checks below dereference the image, so an empty answer has to end the test here.
    ASSERT_TRUE(captured.has_value());
    EXPECT_EQ(captured->width, 600);
    EXPECT_EQ(captured->height, 800);
    const std::uint8_t* centre = captured->At(300, 400);
    EXPECT_NEAR(centre[0], 0xff, 2);
    EXPECT_NEAR(centre[1], 0x6b, 2);
    EXPECT_NEAR(centre[2], 0x6b, 2);
    const std::uint8_t* corner = captured->At(2, 2);
    EXPECT_NEAR(corner[2], 0xff, 2) << "the background";
    app.ServeCaptures();
    EXPECT_EQ(answers, 1) << "each request is answered once";
}

TEST_F(WindowedSmoke, ChangingOnlyTheScalingRedrawsTheWindow) {
    SdlApp& app = Open(CaptureWindow());
    world.Instantiate(Template::Parse(kCard, "card.json"));
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(app.PresentIfChanged());
    world.RunFrame(1.0 / 60);
    app.PumpEvents();
    app.PresentIfChanged();  // whatever the window manager's first events asked for
    world.RunFrame(1.0 / 60);
    EXPECT_FALSE(app.PresentIfChanged()) << "an idle screen costs no drawing";
    // Matching the width alone gives 600 / 720 = 0.833, so the card of 300 units becomes 250
    // pixels wide. No object was touched, which leaves the scale as the reason to redraw.
    world.Get<CanvasScaler>().SetMatchWidthOrHeight(0);
    EXPECT_NEAR(app.Scaling().scale, 600.0f / 720.0f, 1e-4);
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(app.PresentIfChanged()) << "the card is larger on screen now";
}

}  // namespace
}  // namespace engine
