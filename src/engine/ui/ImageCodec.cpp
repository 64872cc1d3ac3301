/*
 * Turns PNG or JPEG bytes into RGBA pixels, and pixels back into PNG bytes. DecodeImage picks the
 * decoder from the leading bytes, and each decoder checks the dimensions in the header before it
 * allocates pixels. A failure returns an empty result and writes the reason to the caller's
 * string, which is left untouched on success. The PNG calls report errors by return value, while
 * libjpeg reports fatal ones through a callback that jumps back into the decoder.
 */
#include "engine/ui/ImageCodec.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Anything larger is refused before a byte is allocated for it: images come from outside.
constexpr std::uint32_t kMaxSide = 16384;

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first, so memcmp never reads past the end of a short input.
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

std::optional<PixelImage> DecodePng(std::span<const std::uint8_t> bytes, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header, which gives the width and height to check before any pixels are
    // allocated.
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        error = std::string("not a readable PNG image: ") + png.message;
        return std::nullopt;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        // A successful begin leaves libpng state allocated, so giving up before the finish call
        // has to release it.
        png_image_free(&png);
        error = "the PNG image is " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                " pixels; at most " + std::to_string(kMaxSide) + " a side is read";
        return std::nullopt;
    }
    // Asking for RGBA makes libpng expand palette, grey and opaque images to four channels, so the
    // buffer size depends on the dimensions alone.
    png.format = PNG_FORMAT_RGBA;
    PixelImage image =
        PixelImage::Blank(static_cast<int>(png.width), static_cast<int>(png.height), PixelFormat::RGBA32);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        error = std::string("the PNG image is damaged: ") + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

// manager must stay the first member: libjpeg holds a pointer to it, and OnJpegError casts that
// pointer back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg reports a fatal error by calling this, which must not return into the library.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->escape, 1);
}

// Kept free of objects with destructors between setjmp and the last libjpeg call, so a jump
// out of the library skips nothing that needed cleaning up.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, PixelImage& image, std::string& error) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    // Fills in the default callbacks, of which only error_exit is replaced. Both steps come before
    // jpeg_create_decompress, which can already report an error.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    // setjmp returns 0 on the direct call and 1 when OnJpegError jumps back, so this branch
    // handles a fatal error from any libjpeg call below. info starts zeroed, so it can be
    // destroyed even if creating it failed.
    if (setjmp(errors.escape) != 0) {
        jpeg_destroy_decompress(&info);
        error = std::string("not a readable JPEG image: ") + errors.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        error = "the JPEG image is larger than " + std::to_string(kMaxSide) + " pixels a side";
        return false;
    }
    // A libjpeg-turbo extension that writes four bytes a pixel with opaque alpha, as RGBA32
    // expects. It is set after the header is read, which chooses a default, and before
    // decompression starts, which fixes the output layout.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    image = PixelImage::Blank(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                              PixelFormat::RGBA32);
    // libjpeg advances output_scanline itself, so it serves as both the loop counter and the index
    // of the next row to fill.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.At(0, static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<PixelImage> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no image bytes";
        return std::nullopt;
    }
    if (LooksLikePng(bytes)) {
        return DecodePng(bytes, error);
    }
    if (LooksLikeJpeg(bytes)) {
        // jpeg_mem_src takes an unsigned long, which is 32 bits on some platforms; a size that
        // would be cut short is refused.
        if (bytes.size() > std::numeric_limits<unsigned long>::max()) {
            error = "image bytes too large";
            return std::nullopt;
        }
        PixelImage image;
        if (!DecodeJpegInto(bytes, image, error)) {
            return std::nullopt;
        }
        return image;
    }
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

std::vector<std::uint8_t> EncodePng(const PixelImage& image, std::string& error) {
    std::vector<std::uint8_t> png;
    // The buffer must match the dimensions exactly, as libpng relies on them and would read past a
    // short one. A 2 x 3 image needs 2 * 3 * 4 = 24 bytes.
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) *
                                                    PixelImage::kBytesPerPixel) {
        error = "no pixels to write";
        return png;
    }
    const PixelImage rgba = image.ConvertedTo(PixelFormat::RGBA32);
    png_image writer{};
    writer.version = PNG_IMAGE_VERSION;
    writer.width = static_cast<png_uint_32>(rgba.width);
    writer.height = static_cast<png_uint_32>(rgba.height);
    writer.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First the size, then the bytes.
    if (png_image_write_to_memory(&writer, nullptr, &size, 0, rgba.pixels.data(), 0, nullptr) == 0) {
        error = std::string("cannot write the PNG: ") + writer.message;
        return png;
    }
    png.resize(size);
    if (png_image_write_to_memory(&writer, png.data(), &size, 0, rgba.pixels.data(), 0, nullptr) == 0) {
        error = std::string("cannot write the PNG: ") + writer.message;
        png.clear();
        return png;
    }
    // size now holds the number of bytes the second call wrote, and the vector is fitted to it.
    png.resize(size);
    return png;
}

}  // namespace engine
