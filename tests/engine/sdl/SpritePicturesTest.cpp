/*
 * Checks how sprite paths become decoded surfaces, both from loose PNG files and from rectangles
 * of an atlas page. Before each test the fixture writes real files into a temporary folder and
 * makes it the root of the world's Resources. Each test then builds its own SpritePictures on
 * those Resources and on the world's PictureLoading, which shows how many files were started and
 * whether loading is still going on. Get with true must leave a sprite loaded or failed at once,
 * while Get with false may leave it waiting until a worker's result is collected or a later Get
 * with true decodes it.
 */
#include "engine/sdl/SpritePictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/ImageCodec.h"
#include "engine/ui/PictureLoading.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {
namespace {

// An assets folder with a loose PNG ("sprites/loose", 6 x 4, red) and an atlas of two pictures
// ("sprites/blue" 5 x 3 and "sprites/green" 2 x 7) on one page.
class SpritePicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(mFolder / "sprites");
        Write("sprites/loose.png", Solid(6, 4, 255, 0, 0));
        const AtlasPacking packing = PackAtlas(
            {{"blue", Solid(5, 3, 0, 0, 255)}, {"green", Solid(2, 7, 0, 255, 0)}}, "atlas", 2, 64, 64);
        Write("sprites/atlas_0.png", packing.pages[0]);
        // The index names its pictures without their folder: "blue" in sprites/atlas.json is asked
        // for as "sprites/blue".
        WriteText("sprites/atlas.json", AtlasIndexText(packing.index));
        mWorld.Get<Resources>().SetRoot(mFolder.Path());
    }

    static PixelImage Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        PixelImage image = PixelImage::Blank(width, height, PixelFormat::RGBA32);
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i] = r;
            image.pixels[i + 1] = g;
            image.pixels[i + 2] = b;
            // Full alpha in every pixel is what the Opaque check on "sprites/blue" rests on.
            image.pixels[i + 3] = 255;
        }
        return image;
    }
    void Write(const std::string& name, const PixelImage& image) {
        std::string error;
        const std::vector<std::uint8_t> bytes = EncodePng(image, error);
        // A failed ASSERT leaves only this helper, which must return void for it; the caller
        // carries on with the failure recorded.
        ASSERT_FALSE(bytes.empty()) << error;
        // Binary mode keeps the PNG bytes as they are on platforms that translate line ends. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(mFolder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(mFolder / name) << text;
    }

    // The colour at (x, y) of a sprite's surface, as 0xRRGGBB.
    static std::uint32_t Colour(const SpritePictures::Sprite& sprite, int x, int y) {
        // Rows are stepped by the surface's pitch in bytes, which need not be width * 4. Pixel (4,
        // 2) lies two pitches and 16 bytes in.
        const auto* p =
            static_cast<const std::uint8_t*>(sprite.surface->pixels) + y * sprite.surface->pitch + x * 4;
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }

    testing::TempFolder mFolder;
    World mWorld;
    // Declared after mWorld because members are initialised in order and this reference comes from
    // it.
    PictureLoading& mProgress = mWorld.Get<PictureLoading>();
};

TEST_F(SpritePicturesTest, LoosePicturesAndAtlasRectanglesAreTheirOwnPixels) {
    SpritePictures pictures(mWorld.Get<Resources>(), &mProgress, 0);
    // These references are read after the later Get calls, so a sprite must stay where it is while
    // others are added.
    const auto& loose = pictures.Get("sprites/loose", true);
    const auto& blue = pictures.Get("sprites/blue", true);
    const auto& green = pictures.Get("sprites/green", true);
    for (const auto* sprite : {&loose, &blue, &green}) {
        ASSERT_TRUE(sprite->surface);
        EXPECT_FALSE(sprite->failed);
    }
    EXPECT_EQ(std::tie(loose.width, loose.height), std::make_tuple(6, 4));
    EXPECT_EQ(std::tie(blue.width, blue.height), std::make_tuple(5, 3));
    EXPECT_EQ(std::tie(green.width, green.height), std::make_tuple(2, 7));
    // The view starts and ends on the sprite's own pixels, never its neighbour's.
    EXPECT_EQ(Colour(blue, 0, 0), 0x0000ffu);
    EXPECT_EQ(Colour(blue, 4, 2), 0x0000ffu);
    EXPECT_EQ(Colour(green, 0, 0), 0x00ff00u);
    EXPECT_EQ(Colour(green, 1, 6), 0x00ff00u);
    EXPECT_EQ(Colour(loose, 5, 3), 0xff0000u);
    EXPECT_EQ(mProgress.StartedCount(), 2) << "the two atlas sprites share one file";
    EXPECT_FALSE(mProgress.Busy());
    auto& again = pictures.Get("sprites/blue", true);
    EXPECT_TRUE(pictures.Opaque(again));
}

TEST_F(SpritePicturesTest, AHiddenPictureWaitsForAWorkerUntilItIsWantedOnScreen) {
    SpritePictures idle(mWorld.Get<Resources>(), &mProgress, 0);  // no worker will ever run
    EXPECT_FALSE(idle.Get("sprites/blue", false).surface);
    EXPECT_FALSE(idle.Get("sprites/green", false).surface) << "its page is on its way";
    // Outstanding counts files, not sprites: blue and green wait for the same page, so two
    // requests make one.
    EXPECT_EQ(idle.Outstanding(), 1u);
    EXPECT_TRUE(mProgress.Busy());
    // With nothing decoded there is nothing to collect, and the queued page must still count as
    // loading.
    idle.Collect();
    EXPECT_TRUE(mProgress.Busy());
    // Wanted on screen: taken back from the queue and decoded at once.
    EXPECT_TRUE(idle.Get("sprites/green", true).surface);
    EXPECT_TRUE(idle.Find("sprites/blue")->surface) << "the page's other sprite is there too";
    EXPECT_EQ(idle.Outstanding(), 0u);
    // Both SpritePictures report to the same mProgress, so it has to be idle here for the last
    // Busy check to speak of the second one alone.
    EXPECT_FALSE(mProgress.Busy());

    SpritePictures working(mWorld.Get<Resources>(), &mProgress, 1);
    EXPECT_FALSE(working.Get("sprites/loose", false).surface);
    // The deadline turns a worker that never finishes into a failed check below instead of a test
    // that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (working.Outstanding() > 0 && std::chrono::steady_clock::now() < deadline) {
        working.Collect();
        std::this_thread::yield();
    }
    EXPECT_EQ(working.Outstanding(), 0u);
    EXPECT_FALSE(mProgress.Busy());
    EXPECT_TRUE(working.Find("sprites/loose")->surface) << "collected, then attached when next asked";
}

TEST_F(SpritePicturesTest, WhatCannotBeHadIsAFailureThatNeverHolds) {
    std::filesystem::create_directories(mFolder / "broken");
    WriteText("broken/atlas.json", "{ not json");
    std::filesystem::create_directories(mFolder / "short");
    // The single 8 x 8 picture fills its 8 x 8 page, so a 4 x 4 page file cannot hold the
    // rectangle. The same index serves "nopage", where no page file is written.
    const AtlasPacking packing = PackAtlas({{"wide", Solid(8, 8, 1, 2, 3)}}, "atlas", 0, 8, 8);
    Write("short/atlas_0.png", Solid(4, 4, 1, 2, 3));  // smaller than its index says
    WriteText("short/atlas.json", AtlasIndexText(packing.index));
    std::filesystem::create_directories(mFolder / "nopage");
    WriteText("nopage/atlas.json", AtlasIndexText(packing.index));
    std::ofstream(mFolder / "sprites/damaged.png") << "not a picture";

    SpritePictures pictures(mWorld.Get<Resources>(), &mProgress, 0);
    // In order: no such file or atlas entry, an index that does not parse, a page too small, a
    // page that is absent, a file that is no PNG, and a path that leaves the root.
    for (const char* path :
         {"sprites/nothing", "broken/wide", "short/wide", "nopage/wide", "sprites/damaged", "../outside"}) {
        const auto& sprite = pictures.Get(path, true);
        EXPECT_TRUE(sprite.failed) << path;
        EXPECT_FALSE(sprite.surface) << path;
    }
    EXPECT_FALSE(mProgress.Busy()) << "a file that cannot be read counts as done";
}

}  // namespace
}  // namespace engine
