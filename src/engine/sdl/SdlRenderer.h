#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sdl/DigitRuns.h"
#include "engine/sdl/DirtyRegion.h"
#include "engine/sdl/RunPool.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/ShapeTextures.h"
#include "engine/sdl/SpritePictures.h"
#include "engine/sdl/SpriteTextures.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ShapeMesh.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class DrawList;
class Image;
class PictureLoading;
class Resources;
struct DrawCommand;

// Draws a frame's draw list with an SDL renderer: shapes as smoothed triangle meshes, sprites
// (PNG files found through the resources) and glyphs as textured quads, text as one texture per
// laid-out piece (TextLayout, measured by the font), with its outline and shadow. Rendered text
// and glyphs are kept until something that changes their layout or pixels changes (a colour or
// alignment change only re-tints or moves them) and dropped once they go a frame without being
// drawn; a changed text reuses the textures of pieces it still has, and a text with tabular
// digits draws its digits from ten made once per face (DigitRuns), so a changing number renders
// nothing.
// Textures are white and tinted per vertex, so fades cost nothing. Upright shapes that hold still
// are blitted from textures of their own (ShapeTextures) rather than filled triangle by triangle.
class SdlRenderer {
  public:
    // Texts in the display font use `displayFontFile`; with none given they use the body font.
    // `pictures` (may be null) hears how far the sprite files are decoded.
    SdlRenderer(SDL_Renderer& renderer, Resources& resources, std::filesystem::path fontFile,
                std::filesystem::path displayFontFile = {}, PictureLoading* pictures = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void SetBackground(Color color) { mBackground = color; }
    // Clears the target and draws the list; presenting is the caller's.
    void Draw(const DrawList& list, const CanvasScaling& scaling);
    // Draws the list over the frame this renderer drew last, redrawing only the rectangles where
    // the two differ: what moved, changed, appeared or went, where it was and where it is. Draws
    // in full when the target does not keep its pixels (only the software renderer's does), when
    // nothing was drawn before, when the scaling or background changed, or when most of the
    // screen changed anyway.
    void DrawChanges(const DrawList& list, const CanvasScaling& scaling);

    // Takes in the sprite pictures the workers have decoded (drawing does it too).
    void TakeDecodedPictures() { mPictures.Collect(); }
    // Sprite picture files still being decoded by the workers.
    std::size_t PicturesOutstanding() const { return mPictures.Outstanding(); }

    // True when the last frame drawn would be drawn differently again though nothing changed:
    // shapes that were drawn as meshes or moved copies have their exact textures still to come.
    bool Settling() const { return mSettling; }

    // How many run textures have been rendered from text so far (to show what the cache saves).
    std::size_t TextRenders() const { return mTextRenders; }
    std::size_t ShapeBlits() const { return mShapes.Blits(); }
    std::size_t SpriteBlits() const { return mSpriteCopies.Blits(); }
    // Sprite pixels copied without blending and blended so far (benchmarks show the split).
    long long SpriteOpaquePixels() const { return mSpriteCopies.OpaquePixels(); }
    long long SpriteBlendedPixels() const { return mSpriteCopies.BlendedPixels(); }
    // Pixels cleared and redrawn by the last Draw or DrawChanges (benchmarks show what a frame cost).
    long long RedrawnPixels() const { return mRedrawnPixels; }
    // How many of the list's commands the still layer holds (0 when there is none).
    std::size_t LayeredCommands() const { return mLayerCount; }

  private:
    // Everything about a text that changes its layout or its pixels.
    struct TextKey {
        std::string text;
        bool rich = true;
        int pixelSize = 0;
        TextFont font = TextFont::Body;
        float letterSpacing = 0;
        bool wrap = false;
        TextOverflow overflow = TextOverflow::Overflow;
        bool tabularDigits = false;
        float width = 0;  // pixels; 0 when neither wrapping nor an ellipsis depends on it
        int outlinePixels = 0;
    };
    // Where a text's runs were last drawn, in local units, and what that place depends on beyond
    // its key: a text whose key and these still match is drawn there again (at its new matrix).
    struct TextExtent {
        bool known = false;
        Rect local;
        Rect rect;
        float pixelsPerUnit = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool shadow = false;
        Vec2 shadowOffset;
    };
    struct TextEntry {
        TextKey key;
        TextExtent extent;
        bool fontMissing = true;
        TextLayout layout;               // pixels
        TextLayout spareLayout;          // the one before, its storage reused by the next
        std::vector<RunTexture> pieces;  // parallel to the layout's pieces
        std::vector<RunTexture> outlines;
        bool used = false;
    };
    struct GlyphEntry {
        std::string glyph;
        int pixelSize = 0;
        RunTexture texture;
        bool used = false;
    };

    // What a drawn command was, to tell next frame what changed.
    struct Shown {
        const void* graphic = nullptr;
        std::uint64_t fingerprint = 0;
        SDL_Rect bounds{};
        bool settled = true;  // it would be drawn the same again
        bool copied = false;  // a picture copied from its texture scaled: redrawn whole or not at all
    };

    void Record(const DrawList& list, const CanvasScaling& scaling);
    // Lets go of the still layer when a command it holds is no longer drawn the same, or when
    // one drawn after the layer overlaps a layered command it comes before.
    void CheckLayer(const CanvasScaling& scaling);
    // Marks in `layered` the commands that have held still a while and that no command left out
    // of them overlaps from below; returns how many.
    std::size_t ChooseLayer(std::vector<char>& layered);
    // Draws the commands marked in mLayered into the still layer; false when it cannot.
    bool Compose(const DrawList& list, const CanvasScaling& scaling);
    // Makes the layer and the texture that keeps the frame while the layer is drawn, at the
    // screen's size, unless they are; false when they cannot be made.
    bool LayerTextures(int width, int height);
    // Reads the window's pixels into one of those textures.
    bool ReadWindow(SDL_Texture& texture);
    // Starts `region` from the still layer when what shows there first is in it (then the
    // layered commands are skipped), else with the background; returns the command to draw from.
    std::size_t StartRegion(const DrawList& list, const CanvasScaling& scaling, const SDL_Rect& region);
    bool Skipped(std::size_t index) const {
        return mFromLayer && index < mLayered.size() && mLayered[index] != 0;
    }
    void FindChanges();
    void DrawAll(const DrawList& list, const CanvasScaling& scaling);
    void DrawRegion(const DrawList& list, const CanvasScaling& scaling, const SDL_Rect& region);
    // The first command before `end` that can show in `region`: the topmost picture copied opaque
    // over all of it, or the first of all (the background cleared under it) when none is.
    std::size_t FirstShown(const DrawList& list, const CanvasScaling& scaling, const SDL_Rect& region,
                           std::size_t end);
    void DrawCommandAt(const DrawCommand& command, const CanvasScaling& scaling);
    void Finish(const DrawList& list, const CanvasScaling& scaling);
    // True when one of this frame's covers drawn after the command hides all of its bounds on
    // the screen.
    bool Covered(std::size_t index, const SDL_Rect& screen) const;
    // Finds the large opaque parts of the pictures in the list that will be copied this frame.
    void FindCovers(const DrawList& list, const CanvasScaling& scaling);
    void FillBackground(const SDL_Rect& area);
    void DrawImage(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    void DrawText(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    static TextKey WantedKey(const DrawCommand& command, float pixelsPerUnit);
    // The local rectangle the text's runs will cover this frame, when its last drawing tells.
    const Rect* KnownTextExtent(const DrawCommand& command, const CanvasScaling& scaling) const;
    static bool SameKey(const TextKey& key, const TextKey& wanted, const std::string& text);
    // Draws an upright sprite or glyph as one copy of its texture; false when it needs the mesh.
    bool CopyUpright(const DrawCommand& command, const CanvasScaling& scaling, SDL_Texture& texture,
                     float contentAspect);
    // Clips to the command's mask and the region being redrawn; false when nothing of it shows.
    bool SetClip(const DrawCommand& command, const CanvasScaling& scaling);
    void SubmitMesh(const DrawCommand& command, const CanvasScaling& scaling, SDL_Texture* texture);
    void Quad(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local, Color color,
              SDL_Texture* texture);
    void DrawTextPass(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit,
                      TextEntry& entry, std::vector<RunTexture>& textures, const Color* flat, Vec2 offset,
                      int slot);
    // Draws a run upright and 1:1 from its texture baked in `color`; false when it needs the quad.
    bool CopyRun(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local, Color color,
                 RunTexture& run, int slot);
    // Bakes the run in `colour`, and in `alpha` (255: none).
    bool Bake(RunTexture& run, BakedRun& baked, SDL_Color colour, Uint8 alpha);
    // Renders the run's white pixels in `colour` into `texture` (made at the run's size if missing).
    bool BakeInto(RunTexture& run, TextureHandle& texture, SDL_Color colour, Uint8 alpha);
    TTF_Font* Font(int pixelSize, TextFont face = TextFont::Body, int outlinePixels = 0);
    // `findClear`: also looks for a pixel the run leaves clear (for SetUpCopy).
    RunTexture RenderString(TTF_Font& font, const std::string& text, bool findClear = false);
    // Copies the run's clear pixel from `texture` onto the screen, which shows nothing: SDL sets up
    // (and allocates for) a texture's copy to a surface the first time it is copied there, so a
    // run made now and first shown much later (a counter's digit) draws then without allocating.
    void SetUpCopy(const RunTexture& run, SDL_Texture& texture);
    // `colour`: what its untagged runs are drawn in.
    TextEntry& TextFor(const Text& text, const TextKey& wanted, float pixelsPerUnit, Color colour);
    // The text's entry, a retired one taken over or a new one when it has none.
    TextEntry& EntryFor(const Text& text);
    // `sharedDigits`: a piece that is one digit gets no run of its own (it is drawn from mDigits).
    void RenderPieces(TTF_Font& font, const RunFace& face, bool sharedDigits, const TextLayout& previous,
                      const TextLayout& layout, std::vector<RunTexture>& textures);
    // Makes the ten digits of a face the first time a text with tabular digits uses it, each baked
    // in `colour` and its copy set up, so that a digit first shown much later (a counter's high
    // place) draws without making, drawing into or setting up a texture.
    void ShareDigits(TTF_Font& font, const RunFace& face, SDL_Color colour);
    // Grows SDL's command queue to what the heaviest frame needs.
    void WarmQueue();
    // Gives a text's runs to the pool, leaving it none.
    void GiveRuns(TextEntry& entry);
    GlyphEntry* GlyphFor(const Image& image, int pixelSize);
    SpritePictures::Sprite& SpriteFor(const DrawCommand& command, const CanvasScaling& scaling);
    // The topmost command that hides everything drawn before it (an opaque picture over the whole
    // screen), or null; found at most once a frame, and only while a sprite is loading.
    const DrawCommand* Cover(const CanvasScaling& scaling);
    // Upright, unfaded and over the whole screen: a cover if its picture is opaque.
    bool MightCover(const DrawCommand& command, const CanvasScaling& scaling) const;
    void Sweep(const DrawList& list);

    SDL_Renderer& mRenderer;
    std::filesystem::path mFontFile;
    std::filesystem::path mDisplayFontFile;
    Color mBackground{0, 0, 0, 1};
    std::map<std::tuple<TextFont, int, int>, FontHandle> mFonts;  // by face, pixel size and outline
    std::unordered_map<const Text*, TextEntry> mTexts;
    // Entries of texts no longer drawn, kept for the next texts that show.
    static constexpr std::size_t kMostRetiredTexts = 64;
    std::vector<std::unordered_map<const Text*, TextEntry>::node_type> mRetiredTexts;
    RunPool mRunPool;
    // A changed text's old runs while its new ones are matched to them.
    struct Spare {
        std::string_view text;
        RunTexture texture;
        bool taken = false;
    };
    std::vector<Spare> mSpares;
    DigitRuns mDigits;
    std::unordered_map<const Image*, GlyphEntry> mGlyphs;
    bool mExtentOn = false;  // the runs' local rectangles are gathered into mExtent
    bool mExtentAny = false;
    Rect mExtent;
    SpritePictures mPictures;
    const DrawList* mDrawing = nullptr;  // the list being drawn
    bool mCoverFound = false;
    const DrawCommand* mCover = nullptr;
    ShapeTextures mShapes;
    SpriteTextures mSpriteCopies;
    ShapeMesh mMesh;
    std::vector<SDL_Vertex> mVertices;
    bool mClipOn = false;
    SDL_Rect mClip{};
    bool mKeepsFrame = false;   // the target still holds the last frame when the next one starts
    std::vector<Shown> mShown;  // the last frame drawn, command by command
    std::vector<Shown> mNext;
    bool mHaveShown = false;
    bool mSettling = false;
    CanvasScaling mShownScaling;
    Color mShownBackground{};
    DirtyRegion mDirty;
    // The still layer: the commands unchanged and settled for a while (the screen's background,
    // panels and labels around what moves) that nothing left out overlaps from below, drawn once
    // into a texture in the screen's format, so that a redraw starts with one unblended copy of
    // it and draws only the rest. Only on the software renderer drawing to its window, where the
    // copy gives the very pixels drawing them would. It is drawn in the window and read back.
    TextureHandle mLayer;
    TextureHandle mLayerSaved;  // the frame drawn, while the layer is drawn over it in the window
    Uint32 mLayerFormat = SDL_PIXELFORMAT_UNKNOWN;
    std::size_t mLayerCount = 0;
    std::vector<char> mLayered;        // per command: held by the layer
    std::vector<char> mCandidates;     // the layer the commands would make now
    std::vector<Shown> mLayerShown;    // what the commands were when it was drawn
    std::vector<SDL_Rect> mLeftOut;    // bounds of commands not layered, while one is chosen
    std::vector<char> mLeftOutMoving;  // of those, the ones that changed this frame
    std::vector<int> mStillNeeded;     // per command: frames it must hold still to be layered
    bool mFromLayer = false;           // the region being drawn started from the layer
    std::vector<int> mSteadyFrames;    // per command: frames it has been drawn the same
    std::vector<int> mNextSteady;
    CanvasScaling mLayerScaling;
    Color mLayerBackground{};
    // This frame's large opaque parts, in drawing order, and the commands they belong to:
    // nothing drawn before one shows under it.
    static constexpr std::size_t kMostCovers = 24;
    std::array<SDL_Rect, kMostCovers> mCovers{};
    std::array<std::size_t, kMostCovers> mCoverOwners{};
    std::size_t mCoverCount = 0;
    std::size_t mDrawingIndex = 0;  // the command being drawn
    bool mRegionOn = false;
    SDL_Rect mRegion{};
    long long mRedrawnPixels = 0;
    std::size_t mTextRenders = 0;
    bool mFontFailureLogged = false;
};

}  // namespace engine
