#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/ui/PixelImage.h"

namespace engine {

// PNG and JPEG bytes to RGBA pixels; none, with the reason in `error`, when they do not decode.
std::optional<PixelImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error);
// The image as PNG bytes (either pixel format); empty, with the reason in `error`, when it cannot
// be written (an empty image among them).
std::vector<std::uint8_t> EncodePng(const PixelImage& image, std::string& error);

}  // namespace engine
