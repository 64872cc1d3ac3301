#pragma once

#include <SDL.h>

#include <cstddef>

namespace engine {

// `area` less the `holes`, as rectangles that do not overlap, written to `out` (room for
// `capacity`); returns how many. Once cutting a hole would need more room than there is, the
// holes left are not cut: the result may then cover part of them, never less than area less
// holes. Nothing is allocated, so a frame can use it.
std::size_t CutHoles(const SDL_Rect& area, const SDL_Rect* holes, std::size_t holeCount, SDL_Rect* out,
                     std::size_t capacity);

}  // namespace engine
