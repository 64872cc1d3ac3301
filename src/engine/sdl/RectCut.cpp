#include "engine/sdl/RectCut.h"

#include <algorithm>

namespace engine {
namespace {

// `piece` less `hole` as up to four rectangles (above, below, left, right of the hole).
std::size_t Cut(const SDL_Rect& piece, const SDL_Rect& hole, SDL_Rect* out) {
    SDL_Rect overlap{};
    if (!SDL_IntersectRect(&piece, &hole, &overlap)) {
        out[0] = piece;
        return 1;
    }
    std::size_t count = 0;
    const int bottom = piece.y + piece.h;
    const int overlapBottom = overlap.y + overlap.h;
    if (overlap.y > piece.y) {
        out[count++] = {piece.x, piece.y, piece.w, overlap.y - piece.y};
    }
    if (overlapBottom < bottom) {
        out[count++] = {piece.x, overlapBottom, piece.w, bottom - overlapBottom};
    }
    if (overlap.x > piece.x) {
        out[count++] = {piece.x, overlap.y, overlap.x - piece.x, overlap.h};
    }
    if (overlap.x + overlap.w < piece.x + piece.w) {
        out[count++] = {overlap.x + overlap.w, overlap.y, piece.x + piece.w - overlap.x - overlap.w,
                        overlap.h};
    }
    return count;
}

}  // namespace

std::size_t CutHoles(const SDL_Rect& area, const SDL_Rect* holes, std::size_t holeCount, SDL_Rect* out,
                     std::size_t capacity) {
    if (capacity == 0 || area.w <= 0 || area.h <= 0) {
        return 0;
    }
    out[0] = area;
    std::size_t count = 1;
    for (std::size_t h = 0; h < holeCount; ++h) {
        // Each piece the hole reaches becomes at most four, made past the others before they
        // close up: cut only when they all fit.
        std::size_t reached = 0;
        for (std::size_t i = 0; i < count; ++i) {
            reached += SDL_HasIntersection(&out[i], &holes[h]) ? 1 : 0;
        }
        if (reached == 0) {
            continue;
        }
        if (count + 4 * reached > capacity) {
            break;
        }
        // Pieces the hole misses stay where they are; the cut ones are replaced at the end.
        std::size_t kept = 0;
        std::size_t end = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (!SDL_HasIntersection(&out[i], &holes[h])) {
                out[kept++] = out[i];
                continue;
            }
            SDL_Rect pieces[4];
            const SDL_Rect piece = out[i];
            const std::size_t made = Cut(piece, holes[h], pieces);
            for (std::size_t p = 0; p < made; ++p) {
                out[end++] = pieces[p];
            }
        }
        // Close the gap left by the cut pieces.
        std::copy(out + count, out + end, out + kept);
        count = kept + (end - count);
    }
    return count;
}

}  // namespace engine
