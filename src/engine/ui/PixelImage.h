#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Byte order of one pixel, 8 bits a channel.
enum class PixelFormat : std::uint8_t { RGBA32, ARGB32 };

// Pixels in memory, rows from the top, each row `width` pixels with no padding. What the engine
// decodes images into and what a screen capture reads; it draws nothing by itself.
struct PixelImage {
    static constexpr std::size_t kBytesPerPixel = 4;

    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA32;
    std::vector<std::uint8_t> pixels;

    // A black, transparent image; an empty one for a size that is not positive.
    static PixelImage Blank(int width, int height, PixelFormat format);
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* At(int x, int y) { return pixels.data() + Offset(x, y); }
    const std::uint8_t* At(int x, int y) const { return pixels.data() + Offset(x, y); }
    // The same pixels in another byte order.
    PixelImage ConvertedTo(PixelFormat target) const;

  private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               kBytesPerPixel;
    }
};

}  // namespace engine
