#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/RectCut.h"
#include "engine/sdl/TtfMetrics.h"
#include "engine/ui/DrawFingerprint.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A text lays out into its two layouts in turn. The one not used now is given room for what this
// one holds, in the frame where this one grew (a frame that allocates anyway), so that a later
// change to a text of the same shape allocates nothing: a pooled label shown again and again with
// a new number, or an entry a hidden text passed on to another.
void MatchRoom(const TextLayout& used, TextLayout& spare) {
    spare.pieces.reserve(used.pieces.capacity());
    spare.lineWidths.reserve(used.lineWidths.capacity());
    spare.scratch.characters.reserve(used.scratch.characters.capacity());
    spare.scratch.spans.reserve(used.scratch.spans.capacity());
    spare.scratch.unused.reserve(used.scratch.unused.capacity());
}

// Every layout starts with room for a short label (more characters when its text has more bytes):
// a counter that gains a digit, or an entry a shorter text passed on, lays out without growing.
constexpr std::size_t kLeastTextRoom = 16;
constexpr std::size_t kLeastPieceRoom = 4;

void GiveRoom(TextLayout& layout, std::size_t textBytes) {
    layout.pieces.reserve(kLeastPieceRoom);
    layout.lineWidths.reserve(kLeastPieceRoom);
    layout.scratch.characters.reserve(std::max(textBytes, kLeastTextRoom));
    layout.scratch.spans.reserve(kLeastPieceRoom);
    layout.scratch.unused.reserve(kLeastPieceRoom);
}

// Commands queued (and flushed) once at start: SDL keeps the flushed ones for later frames, so no
// frame with more commands than any before it grows the queue. The heaviest screens queue a few
// hundred.
constexpr int kWarmQueueCommands = 4096;

constexpr int kSmallestFont = 4;
constexpr int kLargestFont = 512;

Uint8 ToByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c, float coverage) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * coverage)};
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

Rect JoinLocalRects(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0,
            std::max(a.y + a.height, b.y + b.height) - y0};
}

// Screen pixels per local unit of an element: the canvas scale times the element's own scale.
float PixelsPerUnit(const Affine2D& matrix, const CanvasScaling& scaling) {
    return scaling.scale * std::sqrt(std::fabs(matrix.Determinant()));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer& renderer, Resources& resources, std::filesystem::path fontFile,
                         std::filesystem::path displayFontFile, PictureLoading* pictures)
    : mRenderer(renderer),
      mFontFile(std::move(fontFile)),
      mDisplayFontFile(std::move(displayFontFile)),
      mPictures(resources, pictures),
      mShapes(renderer),
      mSpriteCopies(renderer) {
    mVertices.reserve(4096);
    mMesh.vertices.reserve(4096);
    mShown.reserve(512);
    mSpares.reserve(64);
    mRetiredTexts.reserve(kMostRetiredTexts);
    mNext.reserve(512);
    mLayerShown.reserve(512);
    mLayered.reserve(512);
    mCandidates.reserve(512);
    mLeftOut.reserve(512);
    mStillNeeded.reserve(512);
    mLeftOutMoving.reserve(512);
    mSteadyFrames.reserve(512);
    mNextSteady.reserve(512);
    SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_BLEND);
    WarmQueue();
    // The software renderer draws into the window's own surface, which keeps its pixels after a
    // present; other renderers' back buffers hold nothing reliable then.
    SDL_RendererInfo info{};
    mKeepsFrame = SDL_GetRendererInfo(&mRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::WarmQueue() {
    // Points outside the screen: queued like any command, drawn nowhere.
    for (int i = 0; i < kWarmQueueCommands; ++i) {
        SDL_RenderDrawPoint(&mRenderer, -1, -1);
    }
    SDL_RenderFlush(&mRenderer);
}

void SdlRenderer::Draw(const DrawList& list, const CanvasScaling& scaling) {
    Record(list, scaling);
    CheckLayer(scaling);
    FindCovers(list, scaling);
    DrawAll(list, scaling);
    Finish(list, scaling);
}

void SdlRenderer::DrawChanges(const DrawList& list, const CanvasScaling& scaling) {
    if (!mKeepsFrame || !mHaveShown || !(scaling == mShownScaling) || !(mBackground == mShownBackground)) {
        Draw(list, scaling);
        return;
    }
    Record(list, scaling);
    CheckLayer(scaling);
    FindCovers(list, scaling);
    FindChanges();
    // Past three quarters of the screen, clipping and clearing piecemeal costs more than it saves;
    // below it, what lies under a full-screen cover is not walked, so a part is cheaper.
    if (mDirty.Area() * 4 > static_cast<long long>(scaling.screen.x * scaling.screen.y) * 3) {
        DrawAll(list, scaling);
    } else {
        mRedrawnPixels = mDirty.Area();
        for (const SDL_Rect& region : mDirty.Rects()) {
            DrawRegion(list, scaling, region);
        }
    }
    Finish(list, scaling);
}

void SdlRenderer::Record(const DrawList& list, const CanvasScaling& scaling) {
    mPictures.Collect();
    mDrawing = &list;
    mCoverFound = false;
    mNext.clear();
    for (const DrawCommand& command : list.Commands()) {
        Shown shown;
        shown.graphic = command.text ? static_cast<const void*>(command.text) : command.image;
        shown.fingerprint = CommandFingerprint(command);
        // A sprite drawn 1:1 from its scaled copy draws the same pixels in part as whole.
        shown.copied = (command.kind == DrawKind::Sprite && !mSpriteCopies.CopiedExactly(*command.image)) ||
                       (command.kind == DrawKind::Shape && command.image->Shape().kind == ShapeKind::Glyph);
        if (PixelsPerUnit(command.matrix, scaling) > 1e-6f) {
            shown.bounds = ScreenBounds(command, scaling, KnownTextExtent(command, scaling));
        }
        mNext.push_back(shown);
    }
}

void SdlRenderer::FindChanges() {
    const SDL_Rect screen{0, 0, static_cast<int>(std::ceil(mShownScaling.screen.x)),
                          static_cast<int>(std::ceil(mShownScaling.screen.y))};
    mDirty.Clear();
    // Commands are paired in order, each graphic with itself: a pair that differs, or is still
    // settling, is redrawn where it was and where it is; a command without a partner where it is
    // or was. Commands left unpaired keep every pair's order, so what is not redrawn was drawn
    // last frame in the same order, over the same pixels.
    constexpr std::size_t kLookAhead = 8;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < mShown.size() || j < mNext.size()) {
        if (i < mShown.size() && j < mNext.size() && mShown[i].graphic == mNext[j].graphic) {
            const Shown& was = mShown[i++];
            const Shown& is = mNext[j++];
            if (was.fingerprint != is.fingerprint || !was.settled ||
                !SDL_RectEquals(&was.bounds, &is.bounds)) {
                mDirty.Add(was.bounds, screen);
                mDirty.Add(is.bounds, screen);
            }
            continue;
        }
        std::size_t gone = 0;  // old commands before the new one's partner
        std::size_t come = 0;  // new commands before the old one's partner
        for (std::size_t k = 1; j < mNext.size() && k <= kLookAhead && i + k < mShown.size(); ++k) {
            if (mShown[i + k].graphic == mNext[j].graphic) {
                gone = k;
                break;
            }
        }
        for (std::size_t k = 1; gone == 0 && i < mShown.size() && k <= kLookAhead && j + k < mNext.size();
             ++k) {
            if (mNext[j + k].graphic == mShown[i].graphic) {
                come = k;
                break;
            }
        }
        if (gone == 0 && come == 0) {
            gone = i < mShown.size() ? 1 : 0;
            come = j < mNext.size() ? 1 : 0;
        }
        for (; gone > 0; --gone) {
            mDirty.Add(mShown[i++].bounds, screen);
        }
        for (; come > 0; --come) {
            mDirty.Add(mNext[j++].bounds, screen);
        }
    }
    // A scaled copy samples its texture from where its visible part starts, so a picture redrawn
    // in part could differ by a shade from the rest of it: one that a region reaches is redrawn
    // whole, which may reach further pictures.
    for (int round = 0; round < 4; ++round) {
        bool grew = false;
        for (const Shown& shown : mNext) {
            SDL_Rect whole{};
            if (!shown.copied || !SDL_IntersectRect(&shown.bounds, &screen, &whole)) {
                continue;
            }
            for (const SDL_Rect& region : mDirty.Rects()) {
                if (SDL_HasIntersection(&whole, &region) && !Contains(region, whole)) {
                    mDirty.Add(whole, screen);
                    grew = true;
                    break;
                }
            }
        }
        if (!grew) {
            return;
        }
    }
    mDirty.Add(screen, screen);
}

void SdlRenderer::FindCovers(const DrawList& list, const CanvasScaling& scaling) {
    // Only large parts: each one cuts what is under it into more copies and fills.
    constexpr long long kSmallestCover = 64 * 64;
    mCoverCount = 0;
    const std::vector<DrawCommand>& commands = list.Commands();
    for (std::size_t i = 0; i < commands.size() && mCoverCount < kMostCovers; ++i) {
        if (commands[i].kind != DrawKind::Sprite) {
            continue;
        }
        const SpritePictures::Sprite* sprite = mPictures.Find(commands[i].image->Sprite());
        if (!sprite || !sprite->surface) {
            continue;
        }
        const std::size_t found =
            mSpriteCopies.OpaqueRects(commands[i], scaling, *sprite->surface, kSmallestCover,
                                      mCovers.data() + mCoverCount, kMostCovers - mCoverCount);
        for (std::size_t k = 0; k < found; ++k) {
            mCoverOwners[mCoverCount++] = i;
        }
    }
}

void SdlRenderer::FillBackground(const SDL_Rect& area) {
    // Under a picture's opaque parts the background never shows: the fill leaves them out.
    constexpr std::size_t kMostPieces = 64;
    std::array<SDL_Rect, kMostPieces> pieces;
    const std::size_t pieceCount = CutHoles(area, mCovers.data(), mCoverCount, pieces.data(), pieces.size());
    const SDL_Color clear = ToSdl(mBackground, 1);
    SDL_SetRenderDrawColor(&mRenderer, clear.r, clear.g, clear.b, 255);
    SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_NONE);
    // One at a time: SDL copies a longer list of rectangles into memory it allocates.
    for (std::size_t i = 0; i < pieceCount; ++i) {
        SDL_RenderFillRect(&mRenderer, &pieces[i]);
    }
    SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawAll(const DrawList& list, const CanvasScaling& scaling) {
    mRegionOn = false;
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    SDL_Rect screen{0, 0, 0, 0};
    SDL_GetRendererOutputSize(&mRenderer, &screen.w, &screen.h);
    const std::vector<DrawCommand>& commands = list.Commands();
    for (std::size_t i = StartRegion(list, scaling, screen); i < commands.size(); ++i) {
        if (!Skipped(i)) {
            mDrawingIndex = i;
            DrawCommandAt(commands[i], scaling);
        }
    }
    mRedrawnPixels = static_cast<long long>(scaling.screen.x * scaling.screen.y);
}

void SdlRenderer::DrawRegion(const DrawList& list, const CanvasScaling& scaling, const SDL_Rect& region) {
    mRegionOn = true;
    mRegion = region;
    SDL_RenderSetClipRect(&mRenderer, &region);
    mClip = region;
    mClipOn = true;
    const std::vector<DrawCommand>& commands = list.Commands();
    for (std::size_t i = StartRegion(list, scaling, region); i < commands.size(); ++i) {
        if (!Skipped(i) && SDL_HasIntersection(&mNext[i].bounds, &region)) {
            mDrawingIndex = i;
            DrawCommandAt(commands[i], scaling);
        }
    }
    mRegionOn = false;
}

std::size_t SdlRenderer::StartRegion(const DrawList& list, const CanvasScaling& scaling,
                                     const SDL_Rect& region) {
    const std::size_t first = FirstShown(list, scaling, region, list.Commands().size());
    // What the layer holds is drawn there already, the background under it included; what is
    // left out of it was never under a layered command, so it may be drawn over the layer.
    mFromLayer = mLayerCount > 0 && (first == 0 || (first < mLayered.size() && mLayered[first] != 0));
    if (mFromLayer) {
        SDL_RenderCopy(&mRenderer, mLayer.get(), &region, &region);
        return first;
    }
    if (first == 0) {
        FillBackground(region);
    }
    return first;
}

std::size_t SdlRenderer::FirstShown(const DrawList& list, const CanvasScaling& scaling,
                                    const SDL_Rect& region, std::size_t end) {
    const std::vector<DrawCommand>& commands = list.Commands();
    for (std::size_t i = std::min(end, commands.size()); i-- > 0;) {
        const DrawCommand& command = commands[i];
        if (command.kind != DrawKind::Sprite || !Contains(mNext[i].bounds, region)) {
            continue;
        }
        const SpritePictures::Sprite* sprite = mPictures.Find(command.image->Sprite());
        if (sprite && sprite->surface &&
            mSpriteCopies.HidesRegion(command, scaling, *sprite->surface, region)) {
            return i;
        }
    }
    return 0;
}

void SdlRenderer::DrawCommandAt(const DrawCommand& command, const CanvasScaling& scaling) {
    const float pixelsPerUnit = PixelsPerUnit(command.matrix, scaling);
    if (pixelsPerUnit <= 1e-6f) {
        return;  // scaled to nothing
    }
    if (!SetClip(command, scaling)) {
        return;
    }
    if (command.kind == DrawKind::Text) {
        DrawText(command, scaling, pixelsPerUnit);
    } else {
        DrawImage(command, scaling, pixelsPerUnit);
    }
}

void SdlRenderer::Finish(const DrawList& list, const CanvasScaling& scaling) {
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    const std::vector<DrawCommand>& commands = list.Commands();
    const SDL_Rect screen{0, 0, static_cast<int>(std::ceil(scaling.screen.x)),
                          static_cast<int>(std::ceil(scaling.screen.y))};
    mSettling = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == DrawKind::Shape) {
            mNext[i].settled = mShapes.Settled(*commands[i].image);
        } else if (commands[i].kind == DrawKind::Sprite) {
            mNext[i].settled = mSpriteCopies.Settled(*commands[i].image);
        }
        // Wholly under a later opaque picture it is not drawn, so it cannot settle; nor can it
        // show, so it need not: it is redrawn once whatever covers it changes.
        if (!mNext[i].settled && Covered(i, screen)) {
            mNext[i].settled = true;
        }
        mSettling = mSettling || !mNext[i].settled;
    }
    // A command drawn as it was last frame, settled, has held still one more frame.
    mNextSteady.clear();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const bool same = mHaveShown && i < mShown.size() && mShown[i].graphic == mNext[i].graphic &&
                          mShown[i].fingerprint == mNext[i].fingerprint &&
                          SDL_RectEquals(&mShown[i].bounds, &mNext[i].bounds) && mNext[i].settled;
        mNextSteady.push_back(same && i < mSteadyFrames.size() ? mSteadyFrames[i] + 1 : 0);
    }
    mSteadyFrames.swap(mNextSteady);
    // A layer is drawn when there is none, or when more has come to hold still than it holds.
    constexpr std::size_t kFewestLayered = 2;
    if (mKeepsFrame && SDL_GetRenderTarget(&mRenderer) == nullptr) {
        const std::size_t wanted = ChooseLayer(mCandidates);
        if (wanted >= kFewestLayered && wanted > mLayerCount) {
            mLayered.swap(mCandidates);
            mLayerCount = Compose(list, scaling) ? wanted : 0;
        }
    }
    mShown.swap(mNext);
    mHaveShown = true;
    mShownScaling = scaling;
    mShownBackground = mBackground;
    Sweep(list);
}

void SdlRenderer::CheckLayer(const CanvasScaling& scaling) {
    mFromLayer = false;
    if (mLayerCount == 0) {
        return;
    }
    bool same =
        mNext.size() >= mLayered.size() && scaling == mLayerScaling && mBackground == mLayerBackground;
    mLeftOut.clear();
    for (std::size_t i = 0; i < mLayered.size() && i < mNext.size(); ++i) {
        if (mLayered[i] == 0) {
            mLeftOut.push_back(mNext[i].bounds);
            continue;
        }
        bool held = mNext[i].graphic == mLayerShown[i].graphic &&
                    mNext[i].fingerprint == mLayerShown[i].fingerprint &&
                    SDL_RectEquals(&mNext[i].bounds, &mLayerShown[i].bounds);
        for (std::size_t k = 0; held && k < mLeftOut.size(); ++k) {
            held = !SDL_HasIntersection(&mLeftOut[k], &mNext[i].bounds);
        }
        if (!held && i < mStillNeeded.size()) {
            // It changes now and then (a cell between spins, a counter): drawing the layer again
            // each time would cost more than it saves, so it must hold still far longer to join.
            constexpr int kRestlessFrames = 600;
            mStillNeeded[i] = kRestlessFrames;
        }
        same = same && held;
    }
    if (!same) {
        mLayerCount = 0;  // the texture is kept for the next layer
        return;
    }
    // A layered picture is copied 1:1 from the layer: drawn in part it gives what it gives whole,
    // though its own copy may have gone.
    for (std::size_t i = 0; i < mLayered.size(); ++i) {
        mNext[i].copied = mNext[i].copied && mLayered[i] == 0;
    }
}

std::size_t SdlRenderer::ChooseLayer(std::vector<char>& layered) {
    // Half a second unchanged: what animates for good changes every frame or two.
    constexpr int kStillFrames = 30;
    if (mStillNeeded.size() < mNext.size()) {
        mStillNeeded.resize(mNext.size(), kStillFrames);  // kept when the list is shorter a while
    }
    layered.clear();
    mLeftOut.clear();
    std::size_t count = 0;
    mLeftOutMoving.clear();
    for (std::size_t i = 0; i < mNext.size(); ++i) {
        const bool moved = mSteadyFrames[i] == 0;  // changed this frame itself
        bool clear = true;
        for (std::size_t k = 0; k < mLeftOut.size(); ++k) {
            if (SDL_HasIntersection(&mLeftOut[k], &mNext[i].bounds)) {
                clear = false;
                // Under something that moved this frame it holds still only once that went.
                mSteadyFrames[i] = mLeftOutMoving[k] != 0 ? 0 : mSteadyFrames[i];
            }
        }
        const bool still = clear && mSteadyFrames[i] >= mStillNeeded[i];
        if (!still) {
            mLeftOut.push_back(mNext[i].bounds);
            mLeftOutMoving.push_back(moved ? 1 : 0);
        }
        layered.push_back(still ? 1 : 0);
        count += still ? 1 : 0;
    }
    return count;
}

bool SdlRenderer::Compose(const DrawList& list, const CanvasScaling& scaling) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(&mRenderer, &width, &height);
    if (!LayerTextures(width, height)) {
        return false;
    }
    // The layered commands are drawn into the window itself, read back into the layer, and the
    // frame just drawn put back. Drawn into a texture instead, every picture drawn there would
    // have SDL set up its copy into that texture, and later its copy into the window again, and
    // each set-up allocates: a layer drawn again while the reels run would allocate every time.
    if (!ReadWindow(*mLayerSaved)) {
        return false;
    }
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    mRegionOn = false;
    // Drawn as a full redraw draws them, except that what the commands left out cover is drawn
    // too: only the layered commands' covers cut what is under them.
    const std::array<SDL_Rect, kMostCovers> allCovers = mCovers;
    const std::array<std::size_t, kMostCovers> allOwners = mCoverOwners;
    const std::size_t allCount = mCoverCount;
    mCoverCount = 0;
    for (std::size_t k = 0; k < allCount; ++k) {
        if (allOwners[k] < mLayered.size() && mLayered[allOwners[k]] != 0) {
            mCovers[mCoverCount] = allCovers[k];
            mCoverOwners[mCoverCount++] = allOwners[k];
        }
    }
    FillBackground({0, 0, width, height});
    const std::vector<DrawCommand>& commands = list.Commands();
    bool settled = true;
    for (std::size_t i = 0; settled && i < mLayered.size(); ++i) {
        if (mLayered[i] == 0) {
            continue;
        }
        mDrawingIndex = i;
        DrawCommandAt(commands[i], scaling);
        // A picture whose copy went while the layer held it is drawn as a mesh again at first:
        // it waits to settle before it is layered again.
        if (commands[i].kind == DrawKind::Shape) {
            settled = mShapes.Settled(*commands[i].image);
        } else if (commands[i].kind == DrawKind::Sprite) {
            settled = mSpriteCopies.Settled(*commands[i].image);
        }
        if (!settled) {
            mSteadyFrames[i] = 0;
        }
    }
    mCovers = allCovers;
    mCoverOwners = allOwners;
    mCoverCount = allCount;
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    const bool read = settled && ReadWindow(*mLayer);
    // The frame as drawn goes back, unblended, whatever became of the layer.
    SDL_RenderCopy(&mRenderer, mLayerSaved.get(), nullptr, nullptr);
    mLayerShown.assign(mNext.begin(), mNext.end());
    mLayerScaling = scaling;
    mLayerBackground = mBackground;
    return read;
}

bool SdlRenderer::LayerTextures(int width, int height) {
    int layerWidth = 0;
    int layerHeight = 0;
    if (mLayer) {
        SDL_QueryTexture(mLayer.get(), nullptr, nullptr, &layerWidth, &layerHeight);
    }
    if (mLayer && mLayerSaved && layerWidth == width && layerHeight == height) {
        return true;
    }
    mLayer.reset();
    mLayerSaved.reset();
    SDL_Window* window = SDL_RenderGetWindow(&mRenderer);
    mLayerFormat = window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    if (mLayerFormat == SDL_PIXELFORMAT_UNKNOWN) {
        return false;
    }
    // Streaming: their pixels are written in place, and neither is ever drawn into.
    for (TextureHandle* texture : {&mLayer, &mLayerSaved}) {
        texture->reset(
            SDL_CreateTexture(&mRenderer, mLayerFormat, SDL_TEXTUREACCESS_STREAMING, width, height));
        if (!*texture) {
            mLayer.reset();
            mLayerSaved.reset();
            return false;
        }
        SDL_SetTextureBlendMode(texture->get(), SDL_BLENDMODE_NONE);
    }
    return true;
}

bool SdlRenderer::ReadWindow(SDL_Texture& texture) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(&texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    const bool read = SDL_RenderReadPixels(&mRenderer, nullptr, mLayerFormat, pixels, pitch) == 0;
    SDL_UnlockTexture(&texture);
    return read;
}

bool SdlRenderer::Covered(std::size_t index, const SDL_Rect& screen) const {
    SDL_Rect bounds{};
    if (!SDL_IntersectRect(&mNext[index].bounds, &screen, &bounds)) {
        return true;  // off the screen
    }
    for (std::size_t k = 0; k < mCoverCount; ++k) {
        if (mCoverOwners[k] > index && Contains(mCovers[k], bounds)) {
            return true;
        }
    }
    return false;
}

bool SdlRenderer::SetClip(const DrawCommand& command, const CanvasScaling& scaling) {
    if (!command.clipped) {
        if (mRegionOn) {
            if (!mClipOn || !SDL_RectEquals(&mRegion, &mClip)) {
                SDL_RenderSetClipRect(&mRenderer, &mRegion);
                mClip = mRegion;
                mClipOn = true;
            }
        } else if (mClipOn) {
            SDL_RenderSetClipRect(&mRenderer, nullptr);
            mClipOn = false;
        }
        return true;
    }
    const Vec2 topLeft = scaling.CanvasToScreen({command.clip.x, command.clip.y + command.clip.height});
    const Vec2 bottomRight = scaling.CanvasToScreen({command.clip.x + command.clip.width, command.clip.y});
    const int x0 = static_cast<int>(std::floor(topLeft.x));
    const int y0 = static_cast<int>(std::floor(topLeft.y));
    SDL_Rect clip{x0, y0, std::max(1, static_cast<int>(std::ceil(bottomRight.x)) - x0),
                  std::max(1, static_cast<int>(std::ceil(bottomRight.y)) - y0)};
    // An empty clip rectangle would turn clipping off, so a mask outside the region draws nothing.
    if (mRegionOn && !SDL_IntersectRect(&clip, &mRegion, &clip)) {
        return false;
    }
    if (!mClipOn || !SDL_RectEquals(&clip, &mClip)) {
        SDL_RenderSetClipRect(&mRenderer, &clip);
        mClip = clip;
        mClipOn = true;
    }
    return true;
}

void SdlRenderer::SubmitMesh(const DrawCommand& command, const CanvasScaling& scaling, SDL_Texture* texture) {
    mVertices.clear();
    for (const MeshVertex& v : mMesh.vertices) {
        const Vec2 screen = scaling.CanvasToScreen(command.matrix.Apply(v.position));
        mVertices.push_back({{screen.x, screen.y}, ToSdl(command.color, v.coverage), {v.uv.x, v.uv.y}});
    }
    if (!mVertices.empty()) {
        SDL_RenderGeometry(&mRenderer, texture, mVertices.data(), static_cast<int>(mVertices.size()), nullptr,
                           0);
    }
}

void SdlRenderer::Quad(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local,
                       Color color, SDL_Texture* texture) {
    const Vec2 corners[4] = {{local.x, local.y + local.height},
                             {local.x + local.width, local.y + local.height},
                             {local.x + local.width, local.y},
                             {local.x, local.y}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const SDL_Color tint = ToSdl(color, 1);
    SDL_Vertex quad[6];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const Vec2 screen = scaling.CanvasToScreen(command.matrix.Apply(corners[order[i]]));
        quad[i] = {{screen.x, screen.y}, tint, {uvs[order[i]].x, uvs[order[i]].y}};
    }
    SDL_RenderGeometry(&mRenderer, texture, quad, 6, nullptr, 0);
}

void SdlRenderer::DrawImage(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit) {
    const Image& image = *command.image;
    MeshOptions options;
    options.pixel = 1.0f / pixelsPerUnit;
    SDL_Texture* texture = nullptr;
    if (command.kind == DrawKind::Sprite) {
        SpritePictures::Sprite& sprite = SpriteFor(command, scaling);
        if (!sprite.surface && !sprite.failed) {
            return;  // hidden, and its picture is still being decoded
        }
        // The opaque parts of pictures drawn after this one hide it: it is not drawn there.
        std::size_t firstCover = 0;
        while (firstCover < mCoverCount && mCoverOwners[firstCover] <= mDrawingIndex) {
            ++firstCover;
        }
        if (sprite.surface && mSpriteCopies.Draw(command, scaling, *sprite.surface,
                                                 mCovers.data() + firstCover, mCoverCount - firstCover)) {
            return;
        }
        if (sprite.surface && !sprite.texture) {
            sprite.texture.reset(SDL_CreateTextureFromSurface(&mRenderer, sprite.surface.get()));
        }
        sprite.meshUsed = true;
        if (sprite.texture) {
            texture = sprite.texture.get();
            options.contentAspect = static_cast<float>(sprite.width) / static_cast<float>(sprite.height);
        }
    } else if (image.Shape().kind == ShapeKind::Glyph) {
        const float fitted = std::min(command.rect.width, command.rect.height) * pixelsPerUnit;
        GlyphEntry* glyph =
            GlyphFor(image, std::clamp(static_cast<int>(std::lround(fitted)), kSmallestFont, kLargestFont));
        if (!glyph || !glyph->texture.texture) {
            return;
        }
        texture = glyph->texture.texture.get();
        options.contentAspect =
            static_cast<float>(glyph->texture.width) / static_cast<float>(std::max(glyph->texture.height, 1));
    }
    if (!texture && image.Shape().kind == ShapeKind::Rectangle && !image.IsPartiallyFilled() &&
        command.matrix.b == 0 && command.matrix.c == 0) {
        // An upright plain rectangle (backgrounds, dimmers) is a filled rect: the software renderer
        // fills those far faster than it rasterises triangles.
        const Rect& r = command.rect;
        const Vec2 a = scaling.CanvasToScreen(command.matrix.Apply({r.x, r.y + r.height}));
        const Vec2 b = scaling.CanvasToScreen(command.matrix.Apply({r.x + r.width, r.y}));
        const SDL_FRect screen{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                               std::fabs(b.y - a.y)};
        const SDL_Color color = ToSdl(command.color, 1);
        SDL_SetRenderDrawColor(&mRenderer, color.r, color.g, color.b, color.a);
        // An opaque fill replaces what is under it: blending it would only cost time.
        SDL_SetRenderDrawBlendMode(&mRenderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(&mRenderer, &screen);
        SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_BLEND);
        return;
    }
    if (command.kind == DrawKind::Shape && !texture && mShapes.Draw(command, scaling, pixelsPerUnit)) {
        return;
    }
    if (texture && CopyUpright(command, scaling, *texture, options.contentAspect)) {
        return;
    }
    if (texture) {
        // The mesh carries the tint in its vertices; a copy's tint left on the texture must not add to it.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    BuildImageMesh(image, command.rect, options, mMesh);
    SubmitMesh(command, scaling, texture);
}

bool SdlRenderer::CopyUpright(const DrawCommand& command, const CanvasScaling& scaling, SDL_Texture& texture,
                              float contentAspect) {
    const Image& image = *command.image;
    const Affine2D& m = command.matrix;
    // A plain copy is the software renderer's fast path; rotated, mirrored or partly filled
    // pictures keep the mesh.
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0 || image.IsPartiallyFilled()) {
        return false;
    }
    const bool fitted = image.PreserveAspect() || image.Shape().kind == ShapeKind::Glyph;
    const Rect r = fitted ? FittedRect(command.rect, contentAspect) : command.rect;
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({r.x, r.y + r.height}));
    const Vec2 bottomRight = scaling.CanvasToScreen(m.Apply({r.x + r.width, r.y}));
    const SDL_FRect target{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    if (target.w <= 0 || target.h <= 0) {
        return true;  // nothing to show
    }
    const SDL_Color tint = ToSdl(command.color, 1);
    SDL_SetTextureColorMod(&texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(&texture, tint.a);
    SDL_RenderCopyF(&mRenderer, &texture, nullptr, &target);
    return true;
}

SdlRenderer::TextKey SdlRenderer::WantedKey(const DrawCommand& command, float pixelsPerUnit) {
    const Text& text = *command.text;
    TextKey wanted;  // the key's string stays empty: the text's own is compared in place
    wanted.rich = text.RichText();
    wanted.font = text.Font();
    wanted.pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * pixelsPerUnit)),
                   kSmallestFont, kLargestFont);
    wanted.letterSpacing = text.LetterSpacing();
    wanted.wrap = text.WordWrap();
    wanted.overflow = text.Overflow();
    wanted.tabularDigits = text.TabularDigits();
    if (text.WordWrap() || text.Overflow() == TextOverflow::Ellipsis) {
        wanted.width = command.rect.width * pixelsPerUnit;
    }
    if (text.HasOutline()) {
        wanted.outlinePixels =
            std::max(1, static_cast<int>(std::lround(text.OutlineWidth() * pixelsPerUnit)));
    }
    return wanted;
}

bool SdlRenderer::SameKey(const TextKey& key, const TextKey& wanted, const std::string& text) {
    return key.pixelSize == wanted.pixelSize && key.font == wanted.font && key.rich == wanted.rich &&
           key.letterSpacing == wanted.letterSpacing && key.wrap == wanted.wrap &&
           key.overflow == wanted.overflow && key.tabularDigits == wanted.tabularDigits &&
           key.width == wanted.width && key.outlinePixels == wanted.outlinePixels && key.text == text;
}

const Rect* SdlRenderer::KnownTextExtent(const DrawCommand& command, const CanvasScaling& scaling) const {
    if (command.kind != DrawKind::Text) {
        return nullptr;
    }
    const auto found = mTexts.find(command.text);
    if (found == mTexts.end() || !found->second.extent.known) {
        return nullptr;
    }
    const TextEntry& entry = found->second;
    const TextExtent& extent = entry.extent;
    const Text& text = *command.text;
    const float pixelsPerUnit = PixelsPerUnit(command.matrix, scaling);
    const Rect& r = command.rect;
    if (extent.pixelsPerUnit != pixelsPerUnit || extent.rect.x != r.x || extent.rect.y != r.y ||
        extent.rect.width != r.width || extent.rect.height != r.height ||
        extent.alignment != text.Alignment() || extent.shadow != text.HasShadow() ||
        (extent.shadow && !(extent.shadowOffset == text.ShadowOffset())) ||
        !SameKey(entry.key, WantedKey(command, pixelsPerUnit), text.GetText())) {
        return nullptr;
    }
    return &extent.local;
}

void SdlRenderer::DrawText(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit) {
    const Text& text = *command.text;
    const TextKey wanted = WantedKey(command, pixelsPerUnit);
    TextEntry& entry = TextFor(text, wanted, pixelsPerUnit, command.color);
    if (entry.fontMissing) {
        return;
    }
    const bool outlined = wanted.outlinePixels > 0 && entry.outlines.size() == entry.layout.pieces.size();
    mExtentOn = true;
    mExtentAny = false;
    mExtent = Rect{};
    if (text.HasShadow()) {
        // The shadow is the outlined silhouette when there is one, so it lies under the outline too.
        Color shadow = text.ShadowColor();
        shadow.a *= command.color.a;
        DrawTextPass(command, scaling, pixelsPerUnit, entry, outlined ? entry.outlines : entry.pieces,
                     &shadow, text.ShadowOffset(), 1);
    }
    if (outlined) {
        Color outline = text.OutlineColor();
        outline.a *= command.color.a;
        DrawTextPass(command, scaling, pixelsPerUnit, entry, entry.outlines, &outline, {0, 0}, 0);
    }
    DrawTextPass(command, scaling, pixelsPerUnit, entry, entry.pieces, nullptr, {0, 0}, 0);
    mExtentOn = false;
    entry.extent = {
        true, mExtent, command.rect, pixelsPerUnit, text.Alignment(), text.HasShadow(), text.ShadowOffset()};
}

void SdlRenderer::DrawTextPass(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit,
                               TextEntry& entry, std::vector<RunTexture>& textures, const Color* flat,
                               Vec2 offset, int slot) {
    const Text& text = *command.text;
    const TextLayout& layout = entry.layout;
    const float unit = 1.0f / pixelsPerUnit;
    const Rect& r = command.rect;
    // An outlined glyph's texture grows by the outline on every side.
    const float inset = &textures == &entry.outlines ? static_cast<float>(entry.key.outlinePixels) : 0.0f;
    int currentLine = -1;
    Vec2 origin;
    const RunFace face{entry.key.font, entry.key.pixelSize,
                       &textures == &entry.outlines ? entry.key.outlinePixels : 0};
    for (std::size_t i = 0; i < textures.size() && i < layout.pieces.size(); ++i) {
        const TextPiece& piece = layout.pieces[i];
        RunTexture* shared = entry.key.tabularDigits && !textures[i].texture && DigitRuns::IsDigit(piece.text)
                                 ? mDigits.Run(face, piece.text[0])
                                 : nullptr;
        RunTexture& texture = shared ? *shared : textures[i];
        if (!texture.texture) {
            continue;
        }
        if (piece.line != currentLine) {
            currentLine = piece.line;
            origin = AlignLine(layout, piece.line, text.Alignment(), r.width * pixelsPerUnit,
                               r.height * pixelsPerUnit);
        }
        const float width = static_cast<float>(texture.width) * unit;
        const float height = static_cast<float>(texture.height) * unit;
        const float left = r.x + offset.x + (origin.x + piece.x - inset) * unit;
        const float top = r.y + r.height + offset.y - (origin.y - inset) * unit;
        Color color = command.color;
        if (flat) {
            color = *flat;
        } else if (piece.tagged) {
            color = {piece.color.r * text.Tint().r, piece.color.g * text.Tint().g,
                     piece.color.b * text.Tint().b, piece.color.a * command.color.a};
        }
        const Rect local{left, top - height, width, height};
        if (mExtentOn) {
            mExtent = mExtentAny ? JoinLocalRects(mExtent, local) : local;
            mExtentAny = true;
        }
        if (!CopyRun(command, scaling, local, color, texture, slot)) {
            Quad(command, scaling, local, color, texture.texture.get());
        }
    }
}

bool SdlRenderer::CopyRun(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local,
                          Color color, RunTexture& run, int slot) {
    const Affine2D& m = command.matrix;
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) {
        return false;
    }
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({local.x, local.y + local.height}));
    const Vec2 bottomRight = scaling.CanvasToScreen(m.Apply({local.x + local.width, local.y}));
    // Only a run drawn at its own pixel size: a stretched one keeps the smoothly sampled quad.
    if (std::fabs(bottomRight.x - topLeft.x - static_cast<float>(run.width)) > 0.5f ||
        std::fabs(bottomRight.y - topLeft.y - static_cast<float>(run.height)) > 0.5f) {
        return false;
    }
    const SDL_Color wanted = ToSdl(color, 1);
    // A fade that holds (a shadow's) is baked in too: a fade applied while copying puts the
    // software renderer on its slow per-pixel path. One that changes draw by draw is applied
    // while copying a run baked without it.
    const bool heldFade = wanted.a < 255 && (run.lastAlpha[slot] == wanted.a || run.lastAlpha[slot] == 0);
    run.lastAlpha[slot] = wanted.a;
    const auto holds = [&](const BakedRun& baked, Uint8 alpha) {
        return baked.valid && baked.colour.r == wanted.r && baked.colour.g == wanted.g &&
               baked.colour.b == wanted.b && baked.alpha == alpha;
    };
    const int first = 2 * slot;
    int index = holds(run.baked[first], wanted.a)       ? first
                : holds(run.baked[first + 1], wanted.a) ? first + 1
                                                        : -1;
    if (index < 0 && !heldFade) {
        index = holds(run.baked[first], 255) ? first : holds(run.baked[first + 1], 255) ? first + 1 : -1;
    }
    if (index < 0) {
        // The one not drawn last goes (an empty place first).
        const bool second =
            run.baked[first].valid && (!run.baked[first + 1].valid || run.lastBaked[slot] == 0);
        index = first + (second ? 1 : 0);
        if (!Bake(run, run.baked[index], wanted, heldFade ? wanted.a : Uint8{255})) {
            return false;
        }
    }
    run.lastBaked[slot] = index - first;
    BakedRun& baked = run.baked[index];
    const SDL_Rect target{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                          run.width, run.height};
    const Uint8 fade = baked.alpha == 255 ? wanted.a : Uint8{255};
    SDL_Texture* copied = baked.texture.get();
    if (fade < 255) {
        if (!baked.fadingValid) {
            baked.fadingValid = BakeInto(run, baked.fading, baked.colour, baked.alpha);
            if (!baked.fadingValid) {
                return false;
            }
        }
        copied = baked.fading.get();
        SDL_SetTextureAlphaMod(copied, fade);
    }
    SDL_RenderCopy(&mRenderer, copied, nullptr, &target);
    return true;
}

bool SdlRenderer::Bake(RunTexture& run, BakedRun& baked, SDL_Color colour, Uint8 alpha) {
    baked.fadingValid = false;
    baked.valid = BakeInto(run, baked.texture, colour, alpha);
    baked.colour = colour;
    baked.alpha = alpha;
    return baked.valid;
}

bool SdlRenderer::BakeInto(RunTexture& run, TextureHandle& texture, SDL_Color colour, Uint8 alpha) {
    if (!texture) {
        texture.reset(SDL_CreateTexture(&mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        run.width, run.height));
        if (!texture) {
            return false;
        }
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* previous = SDL_GetRenderTarget(&mRenderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(&mRenderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(&mRenderer) == SDL_TRUE;
    Uint8 red, green, blue, drawAlpha;
    SDL_GetRenderDrawColor(&mRenderer, &red, &green, &blue, &drawAlpha);
    SDL_SetRenderTarget(&mRenderer, texture.get());
    // The white run copied unblended through the colour: each pixel takes the colour and keeps
    // its coverage (times `alpha`) as alpha, as the tinted quad would draw it.
    SDL_Texture* white = run.texture.get();
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(white, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(white, alpha);
    const bool copied = SDL_RenderCopy(&mRenderer, white, nullptr, nullptr) == 0;
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(white, 255, 255, 255);  // a quad tints it through its vertices
    SDL_SetTextureAlphaMod(white, 255);
    SDL_SetRenderTarget(&mRenderer, previous);
    SDL_RenderSetClipRect(&mRenderer, clipped ? &clip : nullptr);
    SDL_SetRenderDrawColor(&mRenderer, red, green, blue, drawAlpha);
    return copied;
}

TTF_Font* SdlRenderer::Font(int pixelSize, TextFont face, int outlinePixels) {
    if (face == TextFont::Display && mDisplayFontFile.empty()) {
        face = TextFont::Body;
    }
    auto found = mFonts.find({face, pixelSize, outlinePixels});
    if (found != mFonts.end()) {
        return found->second.get();
    }
    const std::filesystem::path& file = face == TextFont::Display ? mDisplayFontFile : mFontFile;
    FontHandle font(TTF_OpenFont(file.string().c_str(), pixelSize));
    if (!font && face == TextFont::Display) {
        // A missing display face costs only its look: from now on its texts use the body face.
        Log::Error("cannot open the display font " + file.string() + ": " + TTF_GetError() +
                   "; display texts use the body font");
        mDisplayFontFile.clear();
        return Font(pixelSize, TextFont::Body, outlinePixels);
    }
    if (!font) {
        if (!mFontFailureLogged) {
            Log::Error("cannot open the UI font " + file.string() + ": " + TTF_GetError());
            mFontFailureLogged = true;
        }
        return nullptr;
    }
    if (outlinePixels > 0) {
        TTF_SetFontOutline(font.get(), outlinePixels);
    }
    TTF_Font* raw = font.get();
    mFonts.emplace(std::make_tuple(face, pixelSize, outlinePixels), std::move(font));
    return raw;
}

RunTexture SdlRenderer::RenderString(TTF_Font& font, const std::string& text, bool findClear) {
    RunTexture result;
    ++mTextRenders;
    SurfaceHandle surface(TTF_RenderUTF8_Blended(&font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        return result;  // an empty or unrenderable run takes no space
    }
    result.texture.reset(SDL_CreateTextureFromSurface(&mRenderer, surface.get()));
    result.width = surface->w;
    result.height = surface->h;
    if (findClear && surface->format->BytesPerPixel == 4 && surface->format->Amask != 0 &&
        SDL_LockSurface(surface.get()) == 0) {
        const auto* bytes = static_cast<const Uint8*>(surface->pixels);
        for (int y = 0; y < surface->h && result.clear.x < 0; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(bytes + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                if ((row[x] & surface->format->Amask) == 0) {
                    result.clear = {x, y};
                    break;
                }
            }
        }
        SDL_UnlockSurface(surface.get());
    }
    return result;
}

void SdlRenderer::SetUpCopy(const RunTexture& run, SDL_Texture& texture) {
    if (run.clear.x < 0) {
        return;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(&mRenderer);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(&mRenderer, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(&mRenderer) == SDL_TRUE;
    SDL_SetRenderTarget(&mRenderer, nullptr);
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    const SDL_Rect from{run.clear.x, run.clear.y, 1, 1};
    const SDL_Rect to{0, 0, 1, 1};
    SDL_RenderCopy(&mRenderer, &texture, &from, &to);
    SDL_SetRenderTarget(&mRenderer, previous);
    SDL_RenderSetClipRect(&mRenderer, clipped ? &clip : nullptr);
}

SdlRenderer::TextEntry& SdlRenderer::TextFor(const Text& text, const TextKey& wanted, float pixelsPerUnit,
                                             Color colour) {
    TextEntry& entry = EntryFor(text);
    entry.used = true;
    const TextKey& key = entry.key;
    if (SameKey(key, wanted, text.GetText())) {
        return entry;
    }
    // Textures rendered at another size or outline are no use to the new layout.
    if (key.pixelSize != wanted.pixelSize || key.font != wanted.font) {
        entry.pieces.clear();
    }
    if (key.pixelSize != wanted.pixelSize || key.font != wanted.font ||
        key.outlinePixels != wanted.outlinePixels) {
        entry.outlines.clear();
    }
    entry.key = wanted;
    entry.key.text = text.GetText();
    entry.extent.known = false;
    TTF_Font* font = Font(wanted.pixelSize, wanted.font);
    TTF_Font* outlineFont =
        wanted.outlinePixels > 0 ? Font(wanted.pixelSize, wanted.font, wanted.outlinePixels) : nullptr;
    entry.fontMissing = font == nullptr;
    std::swap(entry.layout, entry.spareLayout);
    const TextLayout& previous = entry.spareLayout;
    if (!font) {
        entry.layout = TextLayout{};
        entry.pieces.clear();
        entry.outlines.clear();
        return entry;
    }
    const RunFace face{wanted.font, wanted.pixelSize, 0};
    const RunFace outlineFace{wanted.font, wanted.pixelSize, wanted.outlinePixels};
    if (wanted.tabularDigits) {
        ShareDigits(*font, face, ToSdl(colour, 1));
        if (outlineFont) {
            ShareDigits(*outlineFont, outlineFace, ToSdl(text.OutlineColor(), 1));
        }
    }
    GiveRoom(entry.layout, entry.key.text.size());
    text.LayOut(TtfMetrics(*font), wanted.width, pixelsPerUnit, entry.layout);
    MatchRoom(entry.layout, entry.spareLayout);
    RenderPieces(*font, face, wanted.tabularDigits, previous, entry.layout, entry.pieces);
    if (outlineFont) {
        RenderPieces(*outlineFont, outlineFace, wanted.tabularDigits, previous, entry.layout, entry.outlines);
    } else {
        entry.outlines.clear();
    }
    return entry;
}

void SdlRenderer::RenderPieces(TTF_Font& font, const RunFace& face, bool sharedDigits,
                               const TextLayout& previous, const TextLayout& layout,
                               std::vector<RunTexture>& textures) {
    mSpares.clear();
    for (std::size_t i = 0; i < textures.size() && i < previous.pieces.size(); ++i) {
        mSpares.push_back({previous.pieces[i].text, std::move(textures[i])});
    }
    textures.clear();
    for (const TextPiece& piece : layout.pieces) {
        if (sharedDigits && DigitRuns::IsDigit(piece.text)) {
            textures.emplace_back();
            continue;
        }
        const auto spare = std::find_if(mSpares.begin(), mSpares.end(), [&](const Spare& candidate) {
            return !candidate.taken && candidate.text == piece.text;
        });
        RunTexture run;
        if (spare != mSpares.end()) {
            spare->taken = true;
            run = std::move(spare->texture);
        } else if (!mRunPool.Take(face, piece.text, run)) {
            run = RenderString(font, piece.text);
        }
        textures.push_back(std::move(run));
    }
    for (Spare& spare : mSpares) {
        if (!spare.taken) {
            mRunPool.Give(face, spare.text, std::move(spare.texture));
        }
    }
    mSpares.clear();
}

void SdlRenderer::ShareDigits(TTF_Font& font, const RunFace& face, SDL_Color colour) {
    if (mDigits.Find(face) != nullptr) {
        return;
    }
    DigitRuns::Digits& digits = mDigits.Add(face);
    char digit[2] = {'0', '\0'};
    for (RunTexture& run : digits) {
        run = RenderString(font, digit, true);
        if (run.texture && Bake(run, run.baked[0], colour, 255)) {
            SetUpCopy(run, *run.baked[0].texture);
        }
        ++digit[0];
    }
}

SdlRenderer::TextEntry& SdlRenderer::EntryFor(const Text& text) {
    if (const auto found = mTexts.find(&text); found != mTexts.end()) {
        return found->second;
    }
    if (mRetiredTexts.empty()) {
        return mTexts[&text];
    }
    // A text that went and one that shows again (a label hidden while the reels spin) trade
    // entries, storage and all, so neither allocates.
    auto node = std::move(mRetiredTexts.back());
    mRetiredTexts.pop_back();
    node.key() = &text;
    TextEntry& entry = node.mapped();
    std::string keptText = std::move(entry.key.text);
    keptText.clear();
    entry.key = TextKey{};
    entry.key.text = std::move(keptText);
    entry.fontMissing = true;
    entry.used = false;
    return mTexts.insert(std::move(node)).position->second;
}

void SdlRenderer::GiveRuns(TextEntry& entry) {
    const std::vector<TextPiece>& pieces = entry.layout.pieces;
    for (std::size_t i = 0; i < entry.pieces.size() && i < pieces.size(); ++i) {
        mRunPool.Give({entry.key.font, entry.key.pixelSize, 0}, pieces[i].text, std::move(entry.pieces[i]));
    }
    for (std::size_t i = 0; i < entry.outlines.size() && i < pieces.size(); ++i) {
        mRunPool.Give({entry.key.font, entry.key.pixelSize, entry.key.outlinePixels}, pieces[i].text,
                      std::move(entry.outlines[i]));
    }
    entry.pieces.clear();
    entry.outlines.clear();
}

SdlRenderer::GlyphEntry* SdlRenderer::GlyphFor(const Image& image, int pixelSize) {
    GlyphEntry& entry = mGlyphs[&image];
    entry.used = true;
    if (entry.pixelSize == pixelSize && entry.glyph == image.Shape().glyph) {
        return &entry;
    }
    entry.glyph = image.Shape().glyph;
    entry.pixelSize = pixelSize;
    TTF_Font* font = Font(pixelSize);
    entry.texture = font ? RenderString(*font, entry.glyph) : RunTexture{};
    return &entry;
}

SpritePictures::Sprite& SdlRenderer::SpriteFor(const DrawCommand& command, const CanvasScaling& scaling) {
    const std::string& path = command.image->Sprite();
    if (SpritePictures::Sprite* known = mPictures.Find(path); known && (known->surface || known->failed)) {
        return *known;
    }
    // Not decoded yet: a picture the frame shows is decoded now; one under a cover is left to a
    // worker, so the first frame waits only for what it draws.
    const DrawCommand* cover = Cover(scaling);
    return mPictures.Get(path, cover == nullptr || &command >= cover);
}

const DrawCommand* SdlRenderer::Cover(const CanvasScaling& scaling) {
    if (mCoverFound || mDrawing == nullptr) {
        return mCover;
    }
    mCoverFound = true;
    mCover = nullptr;
    // From the top down to the cover, every picture the frame shows goes to the workers at once;
    // where it is drawn it is taken back if none has started it, else waited for. The frame then
    // waits for about the slowest of them rather than their sum, the cover's own decoded meanwhile.
    const std::vector<DrawCommand>& commands = mDrawing->Commands();
    for (std::size_t i = commands.size(); i-- > 0;) {
        const DrawCommand& command = commands[i];
        if (command.kind != DrawKind::Sprite) {
            continue;
        }
        if (MightCover(command, scaling) && mPictures.Opaque(mPictures.Get(command.image->Sprite(), true))) {
            mCover = &command;
            break;
        }
        mPictures.Get(command.image->Sprite(), false);
    }
    return mCover;
}

bool SdlRenderer::MightCover(const DrawCommand& command, const CanvasScaling& scaling) const {
    const Affine2D& m = command.matrix;
    const Image* image = command.image;
    if (command.clipped || command.color.a < 1 || m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0 ||
        image->IsPartiallyFilled() || image->PreserveAspect()) {
        return false;
    }
    const Rect& r = command.rect;
    const Vec2 topLeft = scaling.CanvasToScreen(m.Apply({r.x, r.y + r.height}));
    const Vec2 bottomRight = scaling.CanvasToScreen(m.Apply({r.x + r.width, r.y}));
    return topLeft.x <= 0 && topLeft.y <= 0 && bottomRight.x >= scaling.screen.x &&
           bottomRight.y >= scaling.screen.y;
}

void SdlRenderer::Sweep(const DrawList& list) {
    // Anything not in this frame's list is gone or hidden; its texture is released. What is in
    // the list but was not redrawn keeps its own. A gone text's entry is kept for the next one
    // that shows, erasing by iterator allocates nothing, and a steady frame erases nothing.
    for (const DrawCommand& command : list.Commands()) {
        if (command.text) {
            if (const auto found = mTexts.find(command.text); found != mTexts.end()) {
                found->second.used = true;
            }
        } else if (command.kind == DrawKind::Shape) {
            if (const auto found = mGlyphs.find(command.image); found != mGlyphs.end()) {
                found->second.used = true;
            }
            mShapes.Keep(*command.image);
        } else if (command.kind == DrawKind::Sprite) {
            mSpriteCopies.Keep(*command.image);
        }
    }
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        GiveRuns(it->second);
        const auto next = std::next(it);
        if (mRetiredTexts.size() < kMostRetiredTexts) {
            mRetiredTexts.push_back(mTexts.extract(it));
        } else {
            mTexts.erase(it);
        }
        it = next;
    }
    mRunPool.Sweep();
    for (auto& [text, entry] : mTexts) {
        entry.used = false;
        if (entry.key.tabularDigits) {
            // Marked in use: a text drawn again only when something changes beside it keeps them.
            mDigits.Find({entry.key.font, entry.key.pixelSize, 0});
            mDigits.Find({entry.key.font, entry.key.pixelSize, entry.key.outlinePixels});
        }
    }
    mDigits.Sweep();
    for (auto it = mGlyphs.begin(); it != mGlyphs.end();) {
        it = it->second.used ? std::next(it) : mGlyphs.erase(it);
    }
    for (auto& entry : mGlyphs) {
        entry.second.used = false;
    }
    mShapes.Sweep();
    mSpriteCopies.Sweep();
    mPictures.SweepTextures();
}

}  // namespace engine
