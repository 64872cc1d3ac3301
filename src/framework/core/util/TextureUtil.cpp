/*
 * Turns encoded bytes and captured frames into textures, sprites and PNG data, and resizes
 * textures. The render target conversions all go through RenderTargetToTexture, so they share one
 * pixel format and one treatment of a null target. ScreenCapture starts a routine that asks for a
 * frame, waits until the answer is stored in a shared state, and then passes the texture on.
 * Failures come back as null, nullopt, empty bytes or a zero id.
 */
#include "framework/core/util/TextureUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/FrameCapture.h"
#include "engine/ui/ImageCodec.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {
namespace {

// Texel centres sit at (i + 0.5) / size, so a coordinate maps to a texel position half a texel
// lower, held inside the texture at the edges.
float TexelPosition(float coordinate, int size) {
    // For a size of 4, coordinate 0.5 gives 1.5, halfway between texels 1 and 2, while coordinate
    // 0 gives -0.5 and is held at 0.
    return std::clamp(coordinate * static_cast<float>(size) - 0.5f, 0.0f, static_cast<float>(size - 1));
}

// The flag is separate from the texture because a null texture is also a valid answer; waiting for
// a non-null one would never end without a screen.
struct CaptureState {
    bool answered = false;
    std::shared_ptr<Texture> texture;
};

// The callback is taken by value so that it lives in the coroutine across the wait. pCapture is
// only a reference and must still exist when the request is made.
engine::Routine CaptureRoutine(engine::FrameCapture& pCapture,
                               std::function<void(std::shared_ptr<Texture>)> pCallback) {
    auto state = std::make_shared<CaptureState>();
    // The answer may come after the routine was stopped; it then only fills the shared state.
    pCapture.Request([state](const std::optional<engine::PixelImage>& frame) {
        state->answered = true;
        state->texture = TextureUtil::RenderTargetToTexture(frame ? &*frame : nullptr);
    });
    co_await engine::WaitUntil([state] { return state->answered; });
    if (pCallback) {
        pCallback(std::move(state->texture));
    }
}

}  // namespace

std::shared_ptr<Texture> TextureUtil::ByteToTexture(std::span<const std::uint8_t> pBytes) {
    if (pBytes.empty()) {
        return nullptr;
    }
    std::string error;
    std::optional<engine::PixelImage> image = engine::DecodeImage(pBytes, error);
    if (!image) {
        TLogger::Error("ByteToTexture: " + error);
        return nullptr;
    }
    // The decoded pixels are moved into the shared texture, which avoids copying the whole image.
    return std::make_shared<Texture>(std::move(*image));
}

std::shared_ptr<Texture> TextureUtil::ScaleTexture(const Texture& pSrc, int pWidth, int pHeight) {
    if (pSrc.Empty() || pWidth <= 0 || pHeight <= 0) {
        return nullptr;
    }
    auto scaled = std::make_shared<Texture>(Texture::Blank(pWidth, pHeight, pSrc.format));
    for (int y = 0; y < pHeight; ++y) {
        // Doubling a row of two texels, 10 and 20, samples positions 0, 0, 0.5 and 1, which gives
        // 10, 10, 15, 20.
        const float fy = TexelPosition(static_cast<float>(y) / static_cast<float>(pHeight), pSrc.height);
        const int y0 = static_cast<int>(fy);
        // On the last row the lower neighbour is the row itself, so no read goes past the texture.
        // The columns are held in the same way.
        const int y1 = std::min(y0 + 1, pSrc.height - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < pWidth; ++x) {
            const float fx = TexelPosition(static_cast<float>(x) / static_cast<float>(pWidth), pSrc.width);
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, pSrc.width - 1);
            const float tx = fx - static_cast<float>(x0);
            std::uint8_t* out = scaled->At(x, y);
            for (std::size_t c = 0; c < Texture::kBytesPerPixel; ++c) {
                const float top = pSrc.At(x0, y0)[c] + (pSrc.At(x1, y0)[c] - pSrc.At(x0, y0)[c]) * tx;
                const float bottom = pSrc.At(x0, y1)[c] + (pSrc.At(x1, y1)[c] - pSrc.At(x0, y1)[c]) * tx;
                // Blends across on both rows, then down between them. The result stays between the
                // four source bytes, so after rounding it fits in a byte.
                out[c] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    return scaled;
}

std::optional<Sprite> TextureUtil::GetSprite(std::shared_ptr<const Texture> pTexture) {
    if (!pTexture) {
        return std::nullopt;
    }
    Sprite sprite;
    // The size must be read before the next statement moves the pointer away.
    sprite.rect = {0, 0, static_cast<float>(pTexture->width), static_cast<float>(pTexture->height)};
    sprite.texture = std::move(pTexture);
    return sprite;
}

std::shared_ptr<Texture> TextureUtil::RenderTargetToTexture(const RenderTarget* pTarget) {
    if (!pTarget) {
        return nullptr;
    }
    return std::make_shared<Texture>(pTarget->ConvertedTo(engine::PixelFormat::ARGB32));
}

std::optional<Sprite> TextureUtil::RenderTargetToSprite(const RenderTarget* pTarget) {
    return GetSprite(RenderTargetToTexture(pTarget));
}

std::vector<std::uint8_t> TextureUtil::RenderTargetToPNG(const RenderTarget* pTarget) {
    const std::shared_ptr<Texture> texture = RenderTargetToTexture(pTarget);
    // A null target gives empty bytes without a log entry, while an encoding failure also gives
    // empty bytes but is logged.
    if (!texture) {
        return {};
    }
    std::string error;
    std::vector<std::uint8_t> png = engine::EncodePng(*texture, error);
    if (png.empty()) {
        TLogger::Error("RenderTargetToPNG: " + error);
    }
    return png;
}

engine::RoutineId TextureUtil::ScreenCapture(std::function<void(std::shared_ptr<Texture>)> pCallback) {
    // The world is checked before anything is started, since the frame capture is taken from it.
    // On failure the callback is not called.
    engine::World* world = LumbraApp::World();
    if (!world) {
        TLogger::Error(MonoManager::kNotReady);
        return 0;
    }
    return LumbraApp::Mono().StartRoutine(
        CaptureRoutine(world->Get<engine::FrameCapture>(), std::move(pCallback)));
}

}  // namespace Vrel
