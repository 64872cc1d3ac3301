#pragma once

#include <SDL.h>

#include <vector>

#include "engine/ui/CanvasScaler.h"

namespace engine {

struct DrawCommand;

// The parts of the screen a frame has to redraw, as a few rectangles that do not overlap one
// another: a rectangle added over or against others is merged with them, and past a handful
// the two closest (their joining adds the least area) are joined. Storage is kept between
// frames, so a steady frame allocates nothing.
class DirtyRegion {
  public:
    DirtyRegion() { mRects.reserve(kMostRects + 1); }

    void Clear() { mRects.clear(); }
    // Adds `rect` cut to the screen; empty rectangles add nothing.
    void Add(SDL_Rect rect, const SDL_Rect& screen);
    const std::vector<SDL_Rect>& Rects() const { return mRects; }
    long long Area() const;

  private:
    // Adds `rect`, joined with every rectangle it overlaps or touches.
    void Merge(SDL_Rect rect);

    static constexpr std::size_t kMostRects = 12;
    std::vector<SDL_Rect> mRects;
};

// The screen pixels a command can touch, cut to its mask and the screen: its rectangle (or a
// polygon's points) and the smoothing fringe around it. For text, whose lines may run past
// their rectangle, `textExtent` (local units) is where its runs are known to be drawn; without
// it, the width of the screen and a generous band around the rectangle.
SDL_Rect ScreenBounds(const DrawCommand& command, const CanvasScaling& scaling,
                      const Rect* textExtent = nullptr);

}  // namespace engine
