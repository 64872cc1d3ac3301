#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/sdl/SpriteTextures.h"

namespace engine {
namespace {

// A picture of `width` x `height` whose alpha at (x, y) is `alpha(x, y)`, stored with a pitch
// wider than the picture so rows are found by the pitch, not the width.
struct Picture {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<Uint32> pixels;

    Picture(int w, int h, const std::function<Uint8(int, int)>& alpha) : width(w), height(h), pitch(w + 5) {
        pixels.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h), 0xffffffffu);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels[static_cast<std::size_t>(y * pitch + x)] = (Uint32{alpha(x, y)} << 24) | 0x00abcdefu;
            }
        }
    }
    Uint8 Alpha(int x, int y) const { return pixels[static_cast<std::size_t>(y * pitch + x)] >> 24; }
};

// Every pixel that is not wholly transparent lies in exactly one part, no part lies outside the
// picture, and a part called opaque holds only opaque pixels: what the copy needs to draw the
// same picture blended in parts as blended whole.
void ExpectPartsDrawThePicture(const Picture& picture, const std::vector<PicturePart>& parts) {
    std::vector<int> covered(static_cast<std::size_t>(picture.width * picture.height), 0);
    for (const PicturePart& part : parts) {
        const SDL_Rect& r = part.rect;
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= picture.width &&
                    r.y + r.h <= picture.height)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                ++covered[static_cast<std::size_t>(y * picture.width + x)];
                if (part.opaque) {
                    ASSERT_EQ(picture.Alpha(x, y), 255) << "a part called opaque holds " << x << "," << y;
                }
            }
        }
    }
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int count = covered[static_cast<std::size_t>(y * picture.width + x)];
            if (picture.Alpha(x, y) == 0) {
                ASSERT_LE(count, 1) << x << "," << y;
            } else {
                ASSERT_EQ(count, 1) << "pixel " << x << "," << y << " alpha " << int{picture.Alpha(x, y)};
            }
        }
    }
}

long long OpaqueArea(const std::vector<PicturePart>& parts) {
    long long area = 0;
    for (const PicturePart& part : parts) {
        area += part.opaque ? static_cast<long long>(part.rect.w) * part.rect.h : 0;
    }
    return area;
}

struct CoverageCase {
    std::string name;
    int width;
    int height;
    std::function<Uint8(int, int)> alpha;
    // Bounds on what the split finds, to show it finds the opaque middle and leaves out the hole.
    long long leastOpaque;
    std::size_t mostParts;
};

TEST(SplitByCoverage, PartsCoverEveryShownPixelOnceAndOpaquePartsHoldOnlyOpaquePixels) {
    const auto roundedPanel = [](int w, int h, int radius) {
        return [=](int x, int y) -> Uint8 {
            const int dx = std::max({radius - x, x - (w - 1 - radius), 0});
            const int dy = std::max({radius - y, y - (h - 1 - radius), 0});
            const int d2 = dx * dx + dy * dy;
            if (d2 > radius * radius) {
                return 0;
            }
            return d2 > (radius - 2) * (radius - 2) ? 128 : 255;  // a smoothed rim
        };
    };
    const std::vector<CoverageCase> cases = {
        {"opaque", 200, 150, [](int, int) -> Uint8 { return 255; }, 200 * 150, 1},
        {"clear", 200, 150, [](int, int) -> Uint8 { return 0; }, 0, 0},
        {"soft everywhere", 120, 90, [](int, int) -> Uint8 { return 77; }, 0, 1},
        {"rounded panel, sides not on the grid", 203, 157, roundedPanel(203, 157, 24), 150 * 100, 40},
        // A frame with a hole, as the reel frame: the hole is left out, the band kept.
        {"frame with a hole", 300, 230,
         [](int x, int y) -> Uint8 {
             const bool band = x < 20 || x >= 280 || y < 20 || y >= 210;
             return band ? 255 : (y < 60 ? 100 : 0);  // a soft shade under the top edge
         },
         2 * 20 * 230 - 4 * 20 * 20, 40},
        {"one stray soft pixel in an opaque picture", 100, 100,
         [](int x, int y) -> Uint8 { return x == 50 && y == 37 ? 3 : 255; }, 100 * 100 - 16 * 16, 8},
        {"narrower than a tile", 7, 300, [](int, int y) -> Uint8 { return y < 150 ? 255 : 0; }, 7 * 144, 2},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture(c.width, c.height, c.alpha);
        const std::vector<PicturePart> parts =
            SplitByCoverage(picture.pixels.data(), picture.width, picture.height, picture.pitch, 16);
        ExpectPartsDrawThePicture(picture, parts);
        EXPECT_GE(OpaqueArea(parts), c.leastOpaque);
        EXPECT_LE(parts.size(), c.mostParts);
    }
}

}  // namespace
}  // namespace engine
