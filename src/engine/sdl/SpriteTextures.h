#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

class Image;
struct DrawCommand;

// How a picture's pixels divide into wholly transparent, wholly opaque and mixed parts, on a grid
// of `tile` pixels: runs of like tiles along a row of tiles, and rows with the same runs as the
// row above joined to it. Transparent parts are left out. `pixels` are ARGB, `pitch` in pixels.
struct PicturePart {
    SDL_Rect rect{};
    bool opaque = false;
};
std::vector<PicturePart> SplitByCoverage(const Uint32* pixels, int width, int height, int pitch, int tile);

// Upright sprites copied 1:1 from a copy scaled to the whole-pixel size they are drawn at: the
// software renderer copies a texture with its fast blended blit, where texturing the sprite's two
// triangles goes pixel by pixel through its generic path (about four times the cost for the main
// screen's pictures). The scaled copy is made (smoothly, halving first) once the sprite has been
// drawn at one size for two frames in a row; a sprite whose size animates keeps the triangles.
// Copies are shared by every image showing the same picture at the same size (a reel's cells all
// show the same few symbols) and kept a while after the last of them hides, so a cell that swaps
// its symbol makes nothing new.
// A tint (a dimmed button, a faded panel) that holds for two frames is baked into a copy of its
// own: a tint applied while copying puts the software renderer on its slow per-pixel path, and
// switching one texture between tinted and plain makes SDL rebuild its copy routine (allocating)
// each time. Only a tint that changes frame to frame is applied while copying.
// A copy is cut into parts by what its pixels hold: wholly transparent parts are not drawn,
// wholly opaque ones are copied without blending (a plain row copy, several times faster), and
// only the rest is blended. The large panels (cabinet, reel window, frame, top bar) are mostly
// one or the other.
class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer& renderer);
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // Draws the command's sprite (`source`, its full-size picture) from its scaled copy, except
    // inside `covers` (screen rectangles that later opaque pictures will draw over); false when
    // the caller has to draw it as a textured mesh.
    bool Draw(const DrawCommand& command, const CanvasScaling& scaling, SDL_Surface& source,
              const SDL_Rect* covers = nullptr, std::size_t coverCount = 0);
    // True when the command will be drawn from a copy whose opaque part hides all of `region`:
    // nothing drawn under it there can show.
    bool HidesRegion(const DrawCommand& command, const CanvasScaling& scaling, const SDL_Surface& source,
                     const SDL_Rect& region) const;
    // Writes (up to `capacity`) the screen rectangles where the command will be drawn from the
    // opaque parts of its copy, those of at least `smallest` pixels; returns how many.
    std::size_t OpaqueRects(const DrawCommand& command, const CanvasScaling& scaling,
                            const SDL_Surface& source, long long smallest, SDL_Rect* out,
                            std::size_t capacity) const;
    // False while the sprite waits to be drawn from its scaled copy: it is still drawn as a mesh
    // and will look a shade different once it settles, so what is on screen must be redrawn then.
    bool Settled(const Image& image) const;
    // True when the image was last drawn 1:1 from a copy that is still there: drawn again in part
    // (clipped to a region) it gives the same pixels as drawn whole.
    bool CopiedExactly(const Image& image) const;
    // Keeps the image's entry and the copy it shows through this sweep though it was not drawn
    // (it lies outside what was redrawn, or under the still layer).
    void Keep(const Image& image);
    // Lets go of the images and copies neither drawn nor kept for a while.
    void Sweep();
    // Sprites drawn from a scaled copy so far (tests and benchmarks read it).
    std::size_t Blits() const { return mBlits; }
    // Pixels copied without blending, and blended, by the copies drawn so far.
    long long OpaquePixels() const { return mOpaquePixels; }
    long long BlendedPixels() const { return mBlendedPixels; }
    // Scaled copies held (tests read it to see them shared).
    std::size_t Copies() const { return mCopies.size(); }

  private:
    // The copy's pixels in one steady tint (colour and fade), copied untinted.
    struct Tinted {
        SDL_Color tint{};
        TextureHandle texture;
        int idleSweeps = 0;
    };
    // Tints kept per copy: a button's lit and dimmed looks, and one more while a look changes.
    static constexpr std::size_t kMostTints = 3;
    struct Copy {
        // Blended; made only when a part needs blending or the tint changes frame to frame: a
        // picture opaque all over is copied from `opaque` alone.
        TextureHandle blended;
        TextureHandle opaque;            // the same pixels, never blended; null when no part is opaque
        std::vector<PicturePart> parts;  // transparent parts are left out
        long long opaqueArea = 0;
        std::array<Tinted, kMostTints> tinted;
        int idleSweeps = 0;
    };
    using CopyKey = std::tuple<const SDL_Surface*, int, int>;  // picture, width, height
    struct Entry {
        CopyKey key{};  // the size last drawn at
        int steadyFrames = 0;
        bool copied = false;         // last drawn from its copy
        bool settled = true;         // drawn as it will be drawn again while nothing changes
        SDL_Color tint{};            // the tint last drawn in
        long long tintChanged = -2;  // the frame it was first drawn in
        bool fading = false;         // it changed on the frame before too: applied while copying
        int idleSweeps = 0;
    };

    // Where the command's picture lands on whole pixels; false when it cannot be copied 1:1.
    static bool Target(const DrawCommand& command, const CanvasScaling& scaling, const SDL_Surface& source,
                       SDL_Rect& target);
    static bool Plain(const Color& color);
    // The copy the command will be drawn from untinted, with an opaque texture; null when none.
    const Copy* PlainCopy(const DrawCommand& command, const CanvasScaling& scaling, const SDL_Surface& source,
                          SDL_Rect& target) const;
    // The image's entry; a new one (`made` set) when it had none, a retired one reused if any.
    Entry& EntryFor(const Image& image, bool& made);
    Copy* MakeCopy(SDL_Surface& source, int width, int height);
    bool MakeBlended(Copy& copy, SDL_Surface& source, int width, int height);
    // The copy baked in `tint`: one made before, else (with `make`) a new one; null when none.
    SDL_Texture* TintedTexture(Copy& copy, SDL_Surface& source, const SDL_Rect& target, SDL_Color tint,
                               bool make);
    void DrawCopy(const Copy& copy, const SDL_Rect& target, const SDL_Rect* covers, std::size_t coverCount);
    void CopyPart(SDL_Texture& texture, const SDL_Rect& from, const SDL_Rect& to, bool opaque);

    SDL_Renderer& mRenderer;
    Uint32 mScreenFormat = SDL_PIXELFORMAT_ARGB8888;  // opaque parts copy fastest in the screen's own
    std::unordered_map<const Image*, Entry> mEntries;
    // Entries of images not drawn for a while, kept for the next images that show.
    static constexpr std::size_t kMostRetiredEntries = 64;
    std::vector<std::unordered_map<const Image*, Entry>::node_type> mRetiredEntries;
    std::map<CopyKey, Copy> mCopies;
    long long mFrame = 0;  // frames swept
    std::size_t mBlits = 0;
    long long mOpaquePixels = 0;
    long long mBlendedPixels = 0;
};

}  // namespace engine
