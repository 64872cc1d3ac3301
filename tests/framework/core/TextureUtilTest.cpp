/*
 * Checks the texture helpers for encoding, decoding, conversion, scaling and screen capture on a
 * tiny image whose bytes are known. The pure conversions need no engine and compare pixels
 * directly, including refusals of null, empty or damaged input. Screen capture runs as a routine
 * on the fixture's frames: a request waits, a delivered image answers it, and the callback
 * receives the result. A last case asks for a capture without the fixture's setup.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/FrameCapture.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/util/TextureUtil.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 3 x 2, RGBA, every pixel different and some half transparent.
Texture Sample() {
    Texture image = Texture::Blank(3, 2, engine::PixelFormat::RGBA32);
    // Four bytes per pixel, row by row, so 3 * 2 * 4 = 24 values. Some alpha values lie below 255
    // while their colours are not black, which would expose a conversion that multiplied colour by
    // alpha.
    image.pixels = {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 255,  //
                    10,  20, 30, 40,  200, 100, 50, 0,   255, 255, 255, 255};
    return image;
}

TEST(TextureUtilTest, PngBytesRoundTripAndBadBytesAreRefused) {
    const Texture original = Sample();
    const Bytes png = TextureUtil::RenderTargetToPNG(&original);
    // Guards the reads below: the first four bytes are compared and half of the data is cut off.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
    const std::shared_ptr<Texture> decoded = TextureUtil::ByteToTexture(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->format, engine::PixelFormat::RGBA32);
    EXPECT_EQ(decoded->pixels, original.pixels) << "lossless, alpha included, rows from the top";

    EXPECT_EQ(TextureUtil::ByteToTexture({}), nullptr);
    engine::ScopedLogCapture log;
    // Half the file still starts with a valid PNG signature, so the refusal has to come from
    // decoding and not from a look at the first bytes.
    const Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    EXPECT_EQ(TextureUtil::ByteToTexture(truncated), nullptr);
    const Bytes text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(TextureUtil::ByteToTexture(text), nullptr);
    EXPECT_TRUE(log.Contains("ByteToTexture: not a PNG or JPEG image"));
    EXPECT_TRUE(TextureUtil::RenderTargetToPNG(nullptr).empty());
}

TEST(TextureUtilTest, RenderTargetsBecomeArgbTexturesAndCentredSprites) {
    const Texture target = Sample();
    const std::shared_ptr<Texture> argb = TextureUtil::RenderTargetToTexture(&target);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->format, engine::PixelFormat::ARGB32);
    // The second pixel is 0, 255, 0, 128 in RGBA order. Moving alpha to the front gives 128, 0,
    // 255, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(argb->At(1, 0), argb->At(1, 0) + 4), (Bytes{128, 0, 255, 0}));
    // Converting back must restore each byte, so the change of format reorders channels and loses
    // nothing.
    EXPECT_EQ(argb->ConvertedTo(engine::PixelFormat::RGBA32).pixels, target.pixels);

    const std::optional<Sprite> sprite = TextureUtil::RenderTargetToSprite(&target);
    ASSERT_TRUE(sprite.has_value());
    EXPECT_EQ(sprite->rect.width, 3);
    EXPECT_EQ(sprite->rect.height, 2);
    EXPECT_EQ(sprite->pivot, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(TextureUtil::RenderTargetToTexture(nullptr), nullptr);
    EXPECT_FALSE(TextureUtil::GetSprite(nullptr).has_value());
}

TEST(TextureUtilTest, ScalingSamplesBilinearlyAndKeepsTheFormat) {
    Texture ramp = Texture::Blank(2, 1, engine::PixelFormat::ARGB32);
    // Alpha comes first in this format, so red is at index 1 of each pixel, as read in the loop
    // below.
    ramp.pixels = {255, 0, 0, 0, 255, 255, 255, 255};  // opaque black, opaque white
    const std::shared_ptr<Texture> wide = TextureUtil::ScaleTexture(ramp, 4, 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->format, engine::PixelFormat::ARGB32);
    std::vector<int> reds;
    for (int x = 0; x < 4; ++x) {
        reds.push_back(wide->At(x, 0)[1]);
        EXPECT_EQ(wide->At(x, 0)[0], 255) << "alpha stays opaque";
    }
    // In source pixels the samples lie at 0, 0.5, 1 and 1.5, and the pixel centres at 0.5 and 1.5.
    // The first two give black, the third is halfway at 127.5 and rounds to 128, and the last
    // falls on white.
    EXPECT_EQ(reds, (std::vector<int>{0, 0, 128, 255})) << "samples at 0, 1/4, 1/2, 3/4 of the width";

    const std::shared_ptr<Texture> small = TextureUtil::ScaleTexture(Sample(), 1, 1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->pixels.size(), 4u);
    // A target width of zero gives null, as does the empty source texture below.
    EXPECT_EQ(TextureUtil::ScaleTexture(Sample(), 0, 4), nullptr);
    EXPECT_EQ(TextureUtil::ScaleTexture(Texture{}, 4, 4), nullptr);
}

using ScreenCaptureTest = testing::FrameworkFixture;

TEST_F(ScreenCaptureTest, WithoutAScreenTheCallbackGetsNone) {
    int calls = 0;
    bool gotNone = false;
    TextureUtil::ScreenCapture([&](std::shared_ptr<Texture> texture) {
        ++calls;
        gotNone = texture == nullptr;
    });
    // The callback must come exactly once even when no image can be had, so a caller waiting for
    // it is not left hanging.
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNone);
}

// The test plays the drawing backend: it answers the request after the frame, as SdlApp does.
TEST_F(ScreenCaptureTest, TheDrawnFrameArrivesAsAnArgbTextureUnlessTheRoutineWasStopped) {
    engine::FrameCapture& capture = world->Get<engine::FrameCapture>();
    // With a backend attached, a request waits for a delivery instead of being answered with null
    // as in the test above.
    capture.SetBackendAttached(true);
    std::shared_ptr<Texture> received;
    int calls = 0;
    TextureUtil::ScreenCapture([&](std::shared_ptr<Texture> texture) {
        ++calls;
        received = std::move(texture);
    });
    // Adding 100 makes a wrong call visible: calls would end at 101 and not at 1.
    const engine::RoutineId stopped =
        TextureUtil::ScreenCapture([&](std::shared_ptr<Texture>) { calls += 100; });
    Frames(2);
    EXPECT_EQ(calls, 0) << "no answer until the backend has drawn";
    // Stopped while both requests are pending and before the image is delivered, so one delivery
    // has to reach the first callback alone.
    LumbraApp::Mono().StopRoutine(stopped);
    capture.Deliver(Sample());
    // The routine resumes on a frame, so frames must pass after the delivery before the callback
    // has run.
    Frames(2);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->format, engine::PixelFormat::ARGB32);
    EXPECT_EQ(received->ConvertedTo(engine::PixelFormat::RGBA32).pixels, Sample().pixels);
}

// A plain test without the fixture, so nothing here sets up the application first. The returned id
// is 0 and the reason goes to the log, with no exception for the caller to catch.
TEST(ScreenCaptureBeforeInit, IsRefusedWithTheFrameworksError) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(TextureUtil::ScreenCapture([](std::shared_ptr<Texture>) {}), 0u);
    EXPECT_TRUE(log.Contains("Please Call LumbraApp.Init()"));
}

}  // namespace
}  // namespace Vrel
