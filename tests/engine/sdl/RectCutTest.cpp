/*
 * Runs CutHoles over a table of areas and holes and judges the pieces by brute force instead of
 * against expected rectangles, so the way an area is split can change without touching the table.
 * For each case it counts the pieces over every pixel in and around the area, and the count
 * allowed depends on whether that pixel is outside, in a hole or neither.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdl/RectCut.h"

namespace engine {
namespace {

struct Case {
    std::string name;
    SDL_Rect area;
    std::vector<SDL_Rect> holes;
    std::size_t capacity;
    bool allCut;  // room enough for every hole to be cut
};

// Right and bottom edges are exclusive: x = 10 with w = 5 holds 10 to 14, so pieces that merely
// touch share no pixel.
bool Inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Pixel by pixel: every pixel of the area outside the holes is in exactly one piece, no piece
// reaches outside the area, and with room enough no piece reaches into a hole.
TEST(CutHoles, PiecesCoverTheAreaLessItsHolesOnceAndNothingElse) {
    const std::vector<Case> cases = {
        {"no holes", {2, 3, 40, 30}, {}, 8, true},
        {"a hole in the middle", {0, 0, 40, 30}, {{10, 10, 5, 5}}, 8, true},
        {"a hole over all of it", {0, 0, 40, 30}, {{-5, -5, 60, 60}}, 8, true},
        {"a hole outside", {0, 0, 40, 30}, {{50, 50, 5, 5}}, 8, true},
        {"a hole over one edge", {0, 0, 40, 30}, {{30, -4, 20, 12}}, 8, true},
        {"overlapping holes", {0, 0, 40, 30}, {{5, 5, 20, 10}, {15, 8, 20, 15}, {0, 25, 40, 5}}, 64, true},
        {"a panel over a panel, as a screen has them",
         {0, 0, 72, 128},
         {{4, 20, 64, 62}, {8, 30, 56, 42}, {0, 0, 72, 12}},
         64,
         true},
        {"too little room for the second hole", {0, 0, 40, 30}, {{10, 10, 5, 5}, {30, 2, 4, 4}}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Rect> pieces(c.capacity);
        const std::size_t count = CutHoles(c.area, c.holes.data(), c.holes.size(), pieces.data(), c.capacity);
        // Has to come before the resize, which would pad the list with empty rectangles if the
        // count were too large.
        ASSERT_LE(count, c.capacity);
        pieces.resize(count);
        // The margin of six pixels is what lets a piece reaching past the area be noticed.
        for (int y = c.area.y - 6; y < c.area.y + c.area.h + 6; ++y) {
            for (int x = c.area.x - 6; x < c.area.x + c.area.w + 6; ++x) {
                int covering = 0;
                for (const SDL_Rect& piece : pieces) {
                    covering += Inside(piece, x, y) ? 1 : 0;
                }
                bool inHole = false;
                for (const SDL_Rect& hole : c.holes) {
                    inHole = inHole || Inside(hole, x, y);
                }
                if (!Inside(c.area, x, y)) {
                    ASSERT_EQ(covering, 0) << "outside the area at " << x << "," << y;
                } else if (!inHole) {
                    ASSERT_EQ(covering, 1) << "at " << x << "," << y;
                } else {
                    // Without room a hole may stay covered, though by one piece at most. In the
                    // last case the first hole alone leaves four pieces and both would leave
                    // seven, over the capacity of five.
                    ASSERT_LE(covering, c.allCut ? 0 : 1) << "in a hole at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine
