#include "engine/sdl/DirtyRegion.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Smoothing fringe, rounding and the pixels a texture's margin may reach.
constexpr int kFringe = 3;

// Rectangles that touch merge too: two halves of one moving shape become one.
bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect result;
    SDL_UnionRect(&a, &b, &result);
    return result;
}

long long AreaOf(const SDL_Rect& r) {
    return static_cast<long long>(r.w) * r.h;
}

SDL_Rect Pixels(float minX, float minY, float maxX, float maxY, int margin) {
    const int x0 = static_cast<int>(std::floor(minX)) - margin;
    const int y0 = static_cast<int>(std::floor(minY)) - margin;
    const int x1 = static_cast<int>(std::ceil(maxX)) + margin;
    const int y1 = static_cast<int>(std::ceil(maxY)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

// The screen box of a local rectangle under the command's matrix.
SDL_Rect BoxOf(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local, int margin) {
    const Vec2 corners[4] = {{local.x, local.y},
                             {local.x + local.width, local.y},
                             {local.x + local.width, local.y + local.height},
                             {local.x, local.y + local.height}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = scaling.CanvasToScreen(command.matrix.Apply(corners[i]));
        minX = i == 0 ? p.x : std::min(minX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y);
        maxX = i == 0 ? p.x : std::max(maxX, p.x);
        maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    return Pixels(minX, minY, maxX, maxY, margin);
}

Rect ImageExtent(const Image& image, const Rect& r) {
    const ShapeDescription& shape = image.Shape();
    if (!image.Sprite().empty() || shape.kind != ShapeKind::Polygon || shape.vertices.empty()) {
        return r;
    }
    // Polygon points are given across the rectangle and may lie outside it.
    float minX = 0, minY = 0, maxX = 1, maxY = 1;
    for (const Vec2& v : shape.vertices) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    return {r.x + minX * r.width, r.y + minY * r.height, (maxX - minX) * r.width, (maxY - minY) * r.height};
}

SDL_Rect TextBounds(const DrawCommand& command, const CanvasScaling& scaling) {
    const Text& text = *command.text;
    const Rect& r = command.rect;
    // However the lines are aligned, wrapped, outlined or shadowed, they stay within a block of
    // their count's height above or below the rectangle's edges, with room to spare.
    const float size = static_cast<float>(std::max(text.FontSize(), 1));
    const float block = static_cast<float>(std::max(text.LineCount(), 1) + 1) * size * 1.5f;
    const Rect band{r.x, std::min(r.y, r.y + r.height - block) - size, r.width,
                    std::max(r.height, block) + block + 2 * size};
    SDL_Rect box = BoxOf(command, scaling, band, kFringe);
    if (command.matrix.b != 0 || command.matrix.c != 0) {
        return {0, 0, static_cast<int>(std::ceil(scaling.screen.x)),
                static_cast<int>(std::ceil(scaling.screen.y))};
    }
    box.x = 0;
    box.w = static_cast<int>(std::ceil(scaling.screen.x));
    return box;
}

}  // namespace

void DirtyRegion::Add(SDL_Rect rect, const SDL_Rect& screen) {
    if (!SDL_IntersectRect(&rect, &screen, &rect)) {
        return;
    }
    Merge(rect);
    // Past a handful, the two whose joining redraws the fewest extra pixels become one: many
    // small changes scattered in a few bands (sprites moving along lanes) stay a few bands,
    // never one box over the whole screen.
    while (mRects.size() > kMostRects) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        long long bestExtra = -1;
        for (std::size_t a = 0; a < mRects.size(); ++a) {
            for (std::size_t b = a + 1; b < mRects.size(); ++b) {
                const SDL_Rect joined = Union(mRects[a], mRects[b]);
                const long long extra = AreaOf(joined) - AreaOf(mRects[a]) - AreaOf(mRects[b]);
                if (bestExtra < 0 || extra < bestExtra) {
                    bestExtra = extra;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        const SDL_Rect joined = Union(mRects[bestA], mRects[bestB]);
        mRects[bestB] = mRects.back();
        mRects.pop_back();
        mRects[bestA] = mRects.back();
        mRects.pop_back();
        Merge(joined);
    }
}

void DirtyRegion::Merge(SDL_Rect rect) {
    for (std::size_t i = 0; i < mRects.size();) {
        if (Touch(mRects[i], rect)) {
            rect = Union(rect, mRects[i]);
            mRects[i] = mRects.back();
            mRects.pop_back();
            i = 0;  // the grown rectangle may now reach others
        } else {
            ++i;
        }
    }
    mRects.push_back(rect);
}

long long DirtyRegion::Area() const {
    long long area = 0;
    for (const SDL_Rect& r : mRects) {
        area += static_cast<long long>(r.w) * r.h;
    }
    return area;
}

SDL_Rect ScreenBounds(const DrawCommand& command, const CanvasScaling& scaling, const Rect* textExtent) {
    SDL_Rect box{};
    if (command.kind != DrawKind::Text) {
        box = BoxOf(command, scaling, ImageExtent(*command.image, command.rect), kFringe);
    } else if (textExtent == nullptr) {
        box = TextBounds(command, scaling);
    } else if (textExtent->width > 0 && textExtent->height > 0) {
        box = BoxOf(command, scaling, *textExtent, kFringe);
    }
    if (command.clipped) {
        const Vec2 topLeft = scaling.CanvasToScreen({command.clip.x, command.clip.y + command.clip.height});
        const Vec2 bottomRight =
            scaling.CanvasToScreen({command.clip.x + command.clip.width, command.clip.y});
        const SDL_Rect clip = Pixels(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, 0);
        if (!SDL_IntersectRect(&box, &clip, &box)) {
            return {0, 0, 0, 0};
        }
    }
    return box;
}

}  // namespace engine
