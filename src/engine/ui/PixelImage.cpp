/*
 * Creates cleared pixel buffers and reorders the channel bytes of existing ones, working on a copy
 * so that the source image keeps its own order.
 */
#include "engine/ui/PixelImage.h"

namespace engine {

PixelImage PixelImage::Blank(int width, int height, PixelFormat format) {
    PixelImage image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.format = format;
    // Widened before multiplying, as the product can pass the range of int: 30000 x 30000 x 4 is
    // 3,600,000,000 bytes.
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel,
                        0);
    return image;
}

PixelImage PixelImage::ConvertedTo(PixelFormat target) const {
    PixelImage converted = *this;
    converted.format = target;
    if (target == format) {
        return converted;
    }
    // RGBA to ARGB moves alpha to the front; ARGB to RGBA moves it to the back.
    for (std::size_t i = 0; i + kBytesPerPixel <= converted.pixels.size(); i += kBytesPerPixel) {
        std::uint8_t* p = converted.pixels.data() + i;
        if (target == PixelFormat::ARGB32) {
            // Alpha is saved first because the shifts overwrite it: RGBA 10 20 30 255 becomes ARGB
            // 255 10 20 30.
            const std::uint8_t a = p[3];
            p[3] = p[2];
            p[2] = p[1];
            p[1] = p[0];
            p[0] = a;
        } else {
            const std::uint8_t a = p[0];
            p[0] = p[1];
            p[1] = p[2];
            p[2] = p[3];
            p[3] = a;
        }
    }
    return converted;
}

}  // namespace engine
