#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/schedule/Routine.h"
#include "engine/ui/PixelImage.h"

namespace Vrel {

// A texture is pixels in memory; a render target is what a backend drew (the screen is this
// engine's one render target).
using Texture = engine::PixelImage;
using RenderTarget = engine::PixelImage;

// A picture cut from a texture: the area it covers, in pixels, and its pivot (0..1 across it).
struct Sprite {
    std::shared_ptr<const Texture> texture;
    engine::Rect rect;
    engine::Vec2 pivot{0.5f, 0.5f};
};

class TextureUtil {
  public:
    // PNG or JPEG bytes; none for none, and none with a logged error for bytes that do not decode.
    static std::shared_ptr<Texture> ByteToTexture(std::span<const std::uint8_t> pBytes);
    // A new pWidth x pHeight texture in the source's pixel format, each pixel sampled bilinearly at
    // (x / pWidth, y / pHeight); none for an empty source or a size that is not positive.
    static std::shared_ptr<Texture> ScaleTexture(const Texture& pSrc, int pWidth, int pHeight);
    // The whole texture with its pivot at the centre; none for none.
    static std::optional<Sprite> GetSprite(std::shared_ptr<const Texture> pTexture);
    // A copy of the target's pixels in 32-bit ARGB, then as a centred sprite or as PNG bytes; none
    // (empty bytes) for none.
    static std::shared_ptr<Texture> RenderTargetToTexture(const RenderTarget* pTarget);
    static std::optional<Sprite> RenderTargetToSprite(const RenderTarget* pTarget);
    static std::vector<std::uint8_t> RenderTargetToPNG(const RenderTarget* pTarget);
    // A routine on the agent that waits for the end of the current frame, reads the whole screen
    // into a new texture and hands it to the callback; none reaches the callback when there is no
    // screen to read (a headless run). The handle stops it (MonoManager::StopRoutine), and then the
    // callback is not called. 0, logged, before the framework's agent exists.
    static engine::RoutineId ScreenCapture(std::function<void(std::shared_ptr<Texture>)> pCallback);
};

}  // namespace Vrel
