#pragma once

#include <SDL.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/ShapeTextures.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ShapeMesh.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class DrawList;
class Image;
class Resources;
class Text;
struct DrawCommand;

// Draws a frame's draw list with an SDL renderer: shapes as smoothed triangle meshes, sprites
// (PNG files found through the resources) and glyphs as textured quads, text as one texture per
// laid-out piece (TextLayout, measured by the font), with its outline and shadow. Rendered text
// and glyphs are kept until something that changes their layout or pixels changes (a colour or
// alignment change only re-tints or moves them) and dropped once they go a frame without being
// drawn; a changed text reuses the textures of pieces it still has, so a rolling number renders
// only the digits it has not shown yet.
// Textures are white and tinted per vertex, so fades cost nothing. Upright shapes that hold still
// are blitted from textures of their own (ShapeTextures) rather than filled triangle by triangle.
class SdlRenderer {
  public:
    SdlRenderer(SDL_Renderer& renderer, Resources& resources, std::filesystem::path fontFile);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void SetBackground(Color color) { mBackground = color; }
    // Clears the target and draws the list; presenting is the caller's.
    void Draw(const DrawList& list, const CanvasScaling& scaling);

    // How many run textures have been rendered from text so far (to show what the cache saves).
    std::size_t TextRenders() const { return mTextRenders; }
    std::size_t ShapeBlits() const { return mShapes.Blits(); }

  private:
    struct RunTexture {
        TextureHandle texture;
        int width = 0;
        int height = 0;
    };
    // Everything about a text that changes its layout or its pixels.
    struct TextKey {
        std::string text;
        bool rich = true;
        int pixelSize = 0;
        float letterSpacing = 0;
        bool wrap = false;
        TextOverflow overflow = TextOverflow::Overflow;
        bool tabularDigits = false;
        float width = 0;  // pixels; 0 when neither wrapping nor an ellipsis depends on it
        int outlinePixels = 0;
    };
    struct TextEntry {
        TextKey key;
        bool fontMissing = true;
        TextLayout layout;               // pixels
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
    struct SpriteEntry {
        TextureHandle texture;  // null when the file is missing or unreadable
        int width = 0;
        int height = 0;
    };

    void DrawImage(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    void DrawText(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit);
    void DrawTextPass(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit,
                      const TextEntry& entry, const std::vector<RunTexture>& textures, const Color* flat,
                      Vec2 offset);
    void SetClip(const DrawCommand& command, const CanvasScaling& scaling);
    void SubmitMesh(const DrawCommand& command, const CanvasScaling& scaling, SDL_Texture* texture);
    void Quad(const DrawCommand& command, const CanvasScaling& scaling, const Rect& local, Color color,
              SDL_Texture* texture);
    TTF_Font* Font(int pixelSize, int outlinePixels = 0);
    RunTexture RenderString(TTF_Font& font, const std::string& text);
    TextEntry& TextFor(const Text& text, const TextKey& wanted, float pixelsPerUnit);
    void RenderPieces(TTF_Font& font, const TextLayout& previous, const TextLayout& layout,
                      std::vector<RunTexture>& textures);
    GlyphEntry* GlyphFor(const Image& image, int pixelSize);
    const SpriteEntry& SpriteFor(const std::string& path);
    void Sweep();

    SDL_Renderer& mRenderer;
    Resources& mResources;
    std::filesystem::path mFontFile;
    Color mBackground{0, 0, 0, 1};
    std::map<std::pair<int, int>, FontHandle> mFonts;  // by pixel size and outline
    std::unordered_map<const Text*, TextEntry> mTexts;
    std::unordered_map<const Image*, GlyphEntry> mGlyphs;
    std::unordered_map<std::string, SpriteEntry> mSprites;
    ShapeTextures mShapes;
    ShapeMesh mMesh;
    std::vector<SDL_Vertex> mVertices;
    bool mClipOn = false;
    SDL_Rect mClip{};
    std::size_t mTextRenders = 0;
    bool mFontFailureLogged = false;
};

}  // namespace engine
