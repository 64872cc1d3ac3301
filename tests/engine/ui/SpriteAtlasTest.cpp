/*
 * Packs a handful of generated pictures into atlas pages and checks both the pixels and the index
 * that locates them. A sprite's rectangle in the index covers the picture alone; the border of
 * repeated edge pixels lies outside it. Further tests check that the input order does not matter,
 * that pictures spill onto further pages and that unusable ones are refused by name. The last two
 * write the index as text and read it back, then feed the reader broken versions.
 */
#include "engine/ui/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A picture whose every pixel is different, so a copy that is off by one shows.
PixelImage Numbered(int width, int height, std::uint8_t tag) {
    PixelImage image = PixelImage::Blank(width, height, PixelFormat::RGBA32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.At(x, y);
            // The factors spread neighbouring values apart without wrapping in the packed
            // pictures: the largest are 29 x 7 = 203 and 19 x 11 = 209. The tag tells one
            // picture's pixels from another's.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 11);
            p[2] = tag;
            p[3] = static_cast<std::uint8_t>(128 + x + y);
        }
    }
    return image;
}

// Returning all four channels as one value lets a single assertion compare a whole pixel and print
// it when it differs.
Pixel At(const PixelImage& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::vector<std::pair<std::string, PixelImage>> Pictures() {
    return {{"wide", Numbered(30, 6, 1)},
            {"tall", Numbered(8, 20, 2)},
            {"dot", Numbered(1, 1, 3)},
            {"square", Numbered(12, 12, 4)}};
}

TEST(SpriteAtlas, EachPictureKeepsItsPixelsAndABorderOfItsOwnEdge) {
    constexpr int kPadding = 2;
    const AtlasPacking packing = PackAtlas(Pictures(), "atlas", kPadding, 64, 64);
    ASSERT_EQ(packing.pages.size(), 1u);
    const PixelImage& page = packing.pages[0];
    for (const auto& [name, picture] : Pictures()) {
        SCOPED_TRACE(name);
        const AtlasRect& r = packing.index.sprites.at(name);
        ASSERT_EQ(r.width, picture.width);
        ASSERT_EQ(r.height, picture.height);
        // These four checks have to stop the test on failure, because the loops below read the
        // border through At and would otherwise leave the page.
        ASSERT_GE(r.x, kPadding);
        ASSERT_GE(r.y, kPadding);
        ASSERT_LE(r.x + r.width + kPadding, page.width);
        ASSERT_LE(r.y + r.height + kPadding, page.height);
        // Inside and around: each border pixel repeats the nearest edge pixel, corners included.
        for (int y = -kPadding; y < r.height + kPadding; ++y) {
            for (int x = -kPadding; x < r.width + kPadding; ++x) {
                // Clamping maps a border position to the nearest pixel of the picture. In "wide",
                // x -2 reads column 0 and x 31 reads column 29; for the 1 x 1 "dot" the whole 5 x
                // 5 cell repeats one pixel.
                const int sx = std::clamp(x, 0, r.width - 1);
                const int sy = std::clamp(y, 0, r.height - 1);
                ASSERT_EQ(At(page, r.x + x, r.y + y), At(picture, sx, sy)) << x << ", " << y;
            }
        }
    }
    // No two cells (picture and border) overlap.
    for (const auto& [a, ra] : packing.index.sprites) {
        for (const auto& [b, rb] : packing.index.sprites) {
            // Comparing names visits each pair once and skips a sprite paired with itself. Page
            // numbers can be ignored because there is just one page.
            if (a < b) {
                // Both borders count, so neighbours need at least 4 pixels between their pictures
                // in one direction.
                const bool apart = ra.x + ra.width + kPadding <= rb.x - kPadding ||
                                   rb.x + rb.width + kPadding <= ra.x - kPadding ||
                                   ra.y + ra.height + kPadding <= rb.y - kPadding ||
                                   rb.y + rb.height + kPadding <= ra.y - kPadding;
                EXPECT_TRUE(apart) << a << " and " << b;
            }
        }
    }
}

TEST(SpriteAtlas, TheSamePicturesInAnyOrderGiveTheSameAtlas) {
    const AtlasPacking first = PackAtlas(Pictures(), "atlas", 2, 64, 64);
    auto reversed = Pictures();
    std::reverse(reversed.begin(), reversed.end());
    const AtlasPacking second = PackAtlas(reversed, "atlas", 2, 64, 64);
    EXPECT_EQ(AtlasIndexText(first.index), AtlasIndexText(second.index));
    ASSERT_EQ(first.pages.size(), second.pages.size());
    EXPECT_EQ(first.pages[0].pixels, second.pages[0].pixels);
}

TEST(SpriteAtlas, PicturesThatDoNotFitOnePageGoOnTheNext) {
    // With a border of 1, "wide" needs 32 x 8 and "tall" 10 x 22. Side by side they are 42 wide
    // and stacked 30 high, so they cannot share a page of 34 x 24.
    const AtlasPacking packing = PackAtlas(Pictures(), "atlas", 1, 34, 24);
    ASSERT_GE(packing.pages.size(), 2u);
    EXPECT_EQ(packing.index.pages[1], "atlas_1");
    for (const auto& [name, r] : packing.index.sprites) {
        const PixelImage& page = packing.pages.at(static_cast<std::size_t>(r.page));
        EXPECT_LE(r.y + r.height + 1, page.height) << name;
        // A page may turn out lower than the limit but must not exceed it.
        EXPECT_LE(page.height, 24) << name;
    }
}

TEST(SpriteAtlas, APictureTooLargeOrEmptyIsNamed) {
    try {
        // With its border "huge" is 74 wide and exceeds 64, while "small" would fit. The exception
        // is caught by hand because the message has to name the right one.
        PackAtlas({{"small", Numbered(4, 4, 1)}, {"huge", Numbered(70, 4, 2)}}, "atlas", 2, 64, 64);
        FAIL() << "a picture wider than the page was packed";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"huge\""), std::string::npos) << e.what();
    }
    EXPECT_THROW(PackAtlas({{"none", PixelImage{}}}, "atlas", 2, 64, 64), std::invalid_argument);
}

TEST(SpriteAtlas, AnIndexReadsBackAsWritten) {
    // With a border of 2, "wide" takes the full 34 of width and "tall" the full 24 of height, so
    // they land on different pages and page numbers other than 0 are read back too.
    const AtlasPacking packing = PackAtlas(Pictures(), "atlas", 2, 34, 24);
    std::string error;
    const auto read = ParseAtlasIndex(AtlasIndexText(packing.index), "atlas.json", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->padding, 2);
    EXPECT_EQ(read->pages, packing.index.pages);
    ASSERT_EQ(read->sprites.size(), packing.index.sprites.size());
    for (const auto& [name, r] : packing.index.sprites) {
        const AtlasRect& back = read->sprites.at(name);
        EXPECT_EQ(std::tie(back.page, back.x, back.y, back.width, back.height),
                  std::tie(r.page, r.x, r.y, r.width, r.height))
            << name;
    }
}

TEST(SpriteAtlas, ABrokenIndexSaysWhatIsWrongAndWhere) {
    // A valid sprite list, shared by the cases that break something else, so that each error has a
    // single cause.
    const std::string sprite = R"("sprites": {"coin": {"page": 0, "x": 2, "y": 2, "w": 10, "h": 10}})";
    // The second text is a fragment the error must contain, naming the faulty key or sprite. Pages
    // count from 0, so page 1 is out of range when there is one page.
    const struct {
        std::string text;
        std::string says;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"pages": ["atlas_0"], )" + sprite + "}", "\"padding\""},
        {R"({"padding": -1, "pages": ["atlas_0"], )" + sprite + "}", "\"padding\""},
        {R"({"padding": 2, "pages": [], )" + sprite + "}", "\"pages\""},
        {R"({"padding": 2, "pages": [7], )" + sprite + "}", "\"pages\""},
        {R"({"padding": 2, "pages": ["atlas_0"]})", "\"sprites\""},
        {R"({"padding": 2, "pages": ["atlas_0"], "sprites": {"coin": {"page": 0, "x": 2, "y": 2, "w": 0, "h": 10}}})",
         "sprite \"coin\""},
        {R"({"padding": 2, "pages": ["atlas_0"], "sprites": {"coin": {"page": 0, "x": "2", "y": 2, "w": 5, "h": 10}}})",
         "sprite \"coin\""},
        {R"({"padding": 2, "pages": ["atlas_0"], "sprites": {"coin": {"page": 1, "x": 2, "y": 2, "w": 5, "h": 10}}})",
         "page 1 of 1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAtlasIndex(c.text, "sprites/atlas.json", error)) << c.text;
        // The name given to the reader must appear in the error, since the text alone does not
        // tell which file it came from.
        EXPECT_NE(error.find("sprites/atlas.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
