#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/DirtyRegion.h"

namespace engine {
namespace {

bool DirtyHolds(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Forty-five small changes along three bands, as sprites moving in lanes make them: past the
// handful of rectangles kept, the closest are joined, so the region stays the three bands (about a
// quarter of the screen) instead of one box from the top band to the bottom one. Every pixel
// added is still in the region, in exactly one rectangle.
TEST(DirtyRegion, ScatteredChangesInBandsStayBandsAndCoverEveryChange) {
    const SDL_Rect screen{0, 0, 720, 1280};
    const int bandTops[] = {200, 600, 1000};
    std::vector<SDL_Rect> added;
    for (int band = 0; band < 3; ++band) {
        for (int n = 0; n < 15; ++n) {
            // Gaps between them, so that touching alone would not join them.
            added.push_back({n * 48, bandTops[band] + (n % 3) * 4, 30, 60});
        }
    }
    added.push_back({700, 1270, 40, 40});  // reaches past the screen's corner
    DirtyRegion region;
    for (const SDL_Rect& rect : added) {
        region.Add(rect, screen);
    }
    EXPECT_LE(region.Rects().size(), 12u);
    EXPECT_LT(region.Area(), 720LL * 1280 / 4) << "the bands were joined into one box";
    for (const SDL_Rect& rect : added) {
        SDL_Rect shown{};
        ASSERT_TRUE(SDL_IntersectRect(&rect, &screen, &shown));
        for (int y = shown.y; y < shown.y + shown.h; ++y) {
            for (int x = shown.x; x < shown.x + shown.w; ++x) {
                int holding = 0;
                for (const SDL_Rect& r : region.Rects()) {
                    holding += DirtyHolds(r, x, y) ? 1 : 0;
                }
                ASSERT_EQ(holding, 1) << "pixel " << x << "," << y;
            }
        }
    }
    for (const SDL_Rect& r : region.Rects()) {
        SDL_Rect onScreen{};
        EXPECT_TRUE(SDL_IntersectRect(&r, &screen, &onScreen) && SDL_RectEquals(&onScreen, &r))
            << "a rectangle reaches past the screen";
    }
}

}  // namespace
}  // namespace engine
