#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/sdl/TtfMetrics.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr int kSmallestFont = 4;
constexpr int kLargestFont = 512;

Uint8 ToByte(float unit) {
    return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(const Color& c, float coverage) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * coverage)};
}

// Screen pixels per local unit of an element: the canvas scale times the element's own scale.
float PixelsPerUnit(const Affine2D& matrix, const CanvasScaling& scaling) {
    return scaling.scale * std::sqrt(std::fabs(matrix.Determinant()));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer& renderer, Resources& resources, std::filesystem::path fontFile)
    : mRenderer(renderer), mResources(resources), mFontFile(std::move(fontFile)), mShapes(renderer) {
    mVertices.reserve(4096);
    mMesh.vertices.reserve(4096);
    SDL_SetRenderDrawBlendMode(&mRenderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Draw(const DrawList& list, const CanvasScaling& scaling) {
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    const SDL_Color clear = ToSdl(mBackground, 1);
    SDL_SetRenderDrawColor(&mRenderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(&mRenderer);
    for (const DrawCommand& command : list.Commands()) {
        const float pixelsPerUnit = PixelsPerUnit(command.matrix, scaling);
        if (pixelsPerUnit <= 1e-6f) {
            continue;  // scaled to nothing
        }
        SetClip(command, scaling);
        if (command.kind == DrawKind::Text) {
            DrawText(command, scaling, pixelsPerUnit);
        } else {
            DrawImage(command, scaling, pixelsPerUnit);
        }
    }
    SDL_RenderSetClipRect(&mRenderer, nullptr);
    mClipOn = false;
    Sweep();
}

void SdlRenderer::SetClip(const DrawCommand& command, const CanvasScaling& scaling) {
    if (!command.clipped) {
        if (mClipOn) {
            SDL_RenderSetClipRect(&mRenderer, nullptr);
            mClipOn = false;
        }
        return;
    }
    const Vec2 topLeft = scaling.CanvasToScreen({command.clip.x, command.clip.y + command.clip.height});
    const Vec2 bottomRight = scaling.CanvasToScreen({command.clip.x + command.clip.width, command.clip.y});
    const int x0 = static_cast<int>(std::floor(topLeft.x));
    const int y0 = static_cast<int>(std::floor(topLeft.y));
    const SDL_Rect clip{x0, y0, std::max(1, static_cast<int>(std::ceil(bottomRight.x)) - x0),
                        std::max(1, static_cast<int>(std::ceil(bottomRight.y)) - y0)};
    if (!mClipOn || !SDL_RectEquals(&clip, &mClip)) {
        SDL_RenderSetClipRect(&mRenderer, &clip);
        mClip = clip;
        mClipOn = true;
    }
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
        const SpriteEntry& sprite = SpriteFor(image.Sprite());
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
        SDL_RenderFillRectF(&mRenderer, &screen);
        return;
    }
    if (command.kind == DrawKind::Shape && !texture && mShapes.Draw(command, scaling, pixelsPerUnit)) {
        return;
    }
    BuildImageMesh(image, command.rect, options, mMesh);
    SubmitMesh(command, scaling, texture);
}

void SdlRenderer::DrawText(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit) {
    const Text& text = *command.text;
    TextKey wanted;  // the key's string stays empty: the text's own is compared in place
    wanted.rich = text.RichText();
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
    const TextEntry& entry = TextFor(text, wanted, pixelsPerUnit);
    if (entry.fontMissing) {
        return;
    }
    const bool outlined = wanted.outlinePixels > 0 && entry.outlines.size() == entry.layout.pieces.size();
    if (text.HasShadow()) {
        // The shadow is the outlined silhouette when there is one, so it lies under the outline too.
        Color shadow = text.ShadowColor();
        shadow.a *= command.color.a;
        DrawTextPass(command, scaling, pixelsPerUnit, entry, outlined ? entry.outlines : entry.pieces,
                     &shadow, text.ShadowOffset());
    }
    if (outlined) {
        Color outline = text.OutlineColor();
        outline.a *= command.color.a;
        DrawTextPass(command, scaling, pixelsPerUnit, entry, entry.outlines, &outline, {0, 0});
    }
    DrawTextPass(command, scaling, pixelsPerUnit, entry, entry.pieces, nullptr, {0, 0});
}

void SdlRenderer::DrawTextPass(const DrawCommand& command, const CanvasScaling& scaling, float pixelsPerUnit,
                               const TextEntry& entry, const std::vector<RunTexture>& textures,
                               const Color* flat, Vec2 offset) {
    const Text& text = *command.text;
    const TextLayout& layout = entry.layout;
    const float unit = 1.0f / pixelsPerUnit;
    const Rect& r = command.rect;
    // An outlined glyph's texture grows by the outline on every side.
    const float inset = &textures == &entry.outlines ? static_cast<float>(entry.key.outlinePixels) : 0.0f;
    int currentLine = -1;
    Vec2 origin;
    for (std::size_t i = 0; i < textures.size() && i < layout.pieces.size(); ++i) {
        const TextPiece& piece = layout.pieces[i];
        const RunTexture& texture = textures[i];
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
        Quad(command, scaling, {left, top - height, width, height}, color, texture.texture.get());
    }
}

TTF_Font* SdlRenderer::Font(int pixelSize, int outlinePixels) {
    auto found = mFonts.find({pixelSize, outlinePixels});
    if (found != mFonts.end()) {
        return found->second.get();
    }
    FontHandle font(TTF_OpenFont(mFontFile.string().c_str(), pixelSize));
    if (!font) {
        if (!mFontFailureLogged) {
            Log::Error("cannot open the UI font " + mFontFile.string() + ": " + TTF_GetError());
            mFontFailureLogged = true;
        }
        return nullptr;
    }
    if (outlinePixels > 0) {
        TTF_SetFontOutline(font.get(), outlinePixels);
    }
    TTF_Font* raw = font.get();
    mFonts.emplace(std::make_pair(pixelSize, outlinePixels), std::move(font));
    return raw;
}

SdlRenderer::RunTexture SdlRenderer::RenderString(TTF_Font& font, const std::string& text) {
    RunTexture result;
    ++mTextRenders;
    SurfaceHandle surface(TTF_RenderUTF8_Blended(&font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        return result;  // an empty or unrenderable run takes no space
    }
    result.texture.reset(SDL_CreateTextureFromSurface(&mRenderer, surface.get()));
    result.width = surface->w;
    result.height = surface->h;
    return result;
}

SdlRenderer::TextEntry& SdlRenderer::TextFor(const Text& text, const TextKey& wanted, float pixelsPerUnit) {
    TextEntry& entry = mTexts[&text];
    entry.used = true;
    const TextKey& key = entry.key;
    if (key.pixelSize == wanted.pixelSize && key.rich == wanted.rich &&
        key.letterSpacing == wanted.letterSpacing && key.wrap == wanted.wrap &&
        key.overflow == wanted.overflow && key.tabularDigits == wanted.tabularDigits &&
        key.width == wanted.width && key.outlinePixels == wanted.outlinePixels &&
        key.text == text.GetText()) {
        return entry;
    }
    // Textures rendered at another size or outline are no use to the new layout.
    if (key.pixelSize != wanted.pixelSize) {
        entry.pieces.clear();
    }
    if (key.pixelSize != wanted.pixelSize || key.outlinePixels != wanted.outlinePixels) {
        entry.outlines.clear();
    }
    entry.key = wanted;
    entry.key.text = text.GetText();
    TTF_Font* font = Font(wanted.pixelSize);
    TTF_Font* outlineFont = wanted.outlinePixels > 0 ? Font(wanted.pixelSize, wanted.outlinePixels) : nullptr;
    entry.fontMissing = font == nullptr;
    const TextLayout previous = std::move(entry.layout);
    entry.layout = TextLayout{};
    if (!font) {
        entry.pieces.clear();
        entry.outlines.clear();
        return entry;
    }
    text.LayOut(TtfMetrics(*font), wanted.width, pixelsPerUnit, entry.layout);
    RenderPieces(*font, previous, entry.layout, entry.pieces);
    if (outlineFont) {
        RenderPieces(*outlineFont, previous, entry.layout, entry.outlines);
    } else {
        entry.outlines.clear();
    }
    return entry;
}

void SdlRenderer::RenderPieces(TTF_Font& font, const TextLayout& previous, const TextLayout& layout,
                               std::vector<RunTexture>& textures) {
    struct Spare {
        std::string_view text;
        RunTexture texture;
        bool taken = false;
    };
    std::vector<Spare> spares;
    for (std::size_t i = 0; i < textures.size() && i < previous.pieces.size(); ++i) {
        spares.push_back({previous.pieces[i].text, std::move(textures[i])});
    }
    textures.clear();
    for (const TextPiece& piece : layout.pieces) {
        const auto spare = std::find_if(spares.begin(), spares.end(), [&](const Spare& candidate) {
            return !candidate.taken && candidate.text == piece.text;
        });
        if (spare != spares.end()) {
            spare->taken = true;
            textures.push_back(std::move(spare->texture));
        } else {
            textures.push_back(RenderString(font, piece.text));
        }
    }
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

const SdlRenderer::SpriteEntry& SdlRenderer::SpriteFor(const std::string& path) {
    const auto found = mSprites.find(path);
    if (found != mSprites.end()) {
        return found->second;
    }
    SpriteEntry entry;
    const auto file = mResources.Locate(path, {".png"});
    if (!file) {
        Log::Warning("sprite \"" + path + "\": no such PNG under the assets folder; drawn as a flat shape");
    } else {
        entry.texture.reset(IMG_LoadTexture(&mRenderer, file->string().c_str()));
        if (!entry.texture) {
            Log::Warning("sprite \"" + path + "\": cannot read " + file->string() + ": " + IMG_GetError());
        } else {
            SDL_QueryTexture(entry.texture.get(), nullptr, nullptr, &entry.width, &entry.height);
            if (entry.width <= 0 || entry.height <= 0) {
                entry.texture.reset();
            }
        }
    }
    return mSprites.emplace(path, std::move(entry)).first->second;
}

void SdlRenderer::Sweep() {
    // Anything not drawn this frame is gone or hidden; its texture is released. Erasing by
    // iterator allocates nothing, and a steady frame erases nothing.
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        it = it->second.used ? std::next(it) : mTexts.erase(it);
    }
    for (auto& entry : mTexts) {
        entry.second.used = false;
    }
    for (auto it = mGlyphs.begin(); it != mGlyphs.end();) {
        it = it->second.used ? std::next(it) : mGlyphs.erase(it);
    }
    for (auto& entry : mGlyphs) {
        entry.second.used = false;
    }
    mShapes.Sweep();
}

}  // namespace engine
