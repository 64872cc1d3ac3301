/*
 * Converts images between encoded bytes and RGBA32 pixels in memory. DecodeImage loads through a
 * read-only SDL memory stream and copies the converted surface into a PixelImage; EncodePng wraps
 * the pixels in a surface and saves it into a vector through the stream that VectorWriter builds.
 * Both report failure by an empty result with a message in error, which is left untouched on
 * success.
 */
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/ImageCodec.h"

// The engine's image codec is SDL_image's, behind a header that names no SDL type.
namespace engine {
namespace {

// SDL_FreeRW releases the stream structure without calling its close function, which suffices here
// as neither kind of stream owns its bytes.
struct RwDeleter {
    void operator()(SDL_RWops* p) const { SDL_FreeRW(p); }
};
using RwHandle = std::unique_ptr<SDL_RWops, RwDeleter>;

// An SDL stream that appends what is written to a byte vector (SDL has no growable memory stream).
RwHandle VectorWriter(std::vector<std::uint8_t>& out) {
    RwHandle rw(SDL_AllocRW());
    if (!rw) {
        return rw;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the writer never goes back.
        const auto size =
            static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
        return (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of items back, not bytes: 3 items of 4 bytes append 12 bytes and
    // return 3.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto& bytes = *static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size * count);
        return count;
    };
    rw->close = [](SDL_RWops*) -> int { return 0; };
    return rw;
}

}  // namespace

std::optional<PixelImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
    // SDL_RWFromConstMem takes its length as an int, so a larger size would not survive the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "no image bytes" : "image bytes too large";
        return std::nullopt;
    }
    RwHandle rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    // The 0 leaves the stream to RwHandle: with 1 SDL_image would free it and the handle would
    // free it again.
    SurfaceHandle loaded(rw ? IMG_Load_RW(rw.get(), 0) : nullptr);
    if (!loaded) {
        error = std::string("not a PNG or JPEG image: ") + IMG_GetError();
        return std::nullopt;
    }
    SurfaceHandle rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("cannot convert the image: ") + SDL_GetError();
        return std::nullopt;
    }
    PixelImage image = PixelImage::Blank(rgba->w, rgba->h, PixelFormat::RGBA32);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * PixelImage::kBytesPerPixel;
    // Row by row, since a surface's pitch may exceed its width in bytes.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.At(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    rowBytes);
    }
    return image;
}

std::vector<std::uint8_t> EncodePng(const PixelImage& image, std::string& error) {
    std::vector<std::uint8_t> png;
    // SDL reads the pixels by width and height alone, so a shorter buffer would be read past its
    // end.
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) *
                                                    PixelImage::kBytesPerPixel) {
        error = "no pixels to write";
        return png;
    }
    PixelImage rgba = image.ConvertedTo(PixelFormat::RGBA32);
    // The surface borrows the pixels, so rgba is declared first and is destroyed after it.
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
        rgba.pixels.data(), rgba.width, rgba.height, 32,
        rgba.width * static_cast<int>(PixelImage::kBytesPerPixel), SDL_PIXELFORMAT_RGBA32));
    RwHandle rw = VectorWriter(png);
    if (!surface || !rw || IMG_SavePNG_RW(surface.get(), rw.get(), 0) != 0) {
        error = std::string("cannot write the PNG: ") + SDL_GetError();
        // A failed save may have written part of the file already.
        png.clear();
    }
    return png;
}

}  // namespace engine
