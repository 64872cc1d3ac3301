/*
 * Walks the chunks of a RIFF/WAVE file in memory to find its format and where its samples lie,
 * without copying or decoding them. The format chunk has to come before the data chunk, because
 * the length is worked out from its block size and sample rate. The first data chunk ends the
 * walk, and problems are thrown through Fail. The small read helpers check no bounds, so their
 * callers must do so first.
 */
#include "engine/audio/WavFormat.h"

#include <cstring>
#include <string>

#include "engine/audio/AudioClipError.h"

namespace engine {
namespace {

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // WAV numbers are little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before its shift, as a high byte moved up by 24 would not fit a signed
    // int.
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

[[noreturn]] void Fail(std::string_view source, const std::string& what) {
    throw AudioClipError(std::string(source) + ": " + what);
}

WavFormat ReadFormat(std::span<const std::uint8_t> bytes, std::size_t at, std::uint32_t size,
                     std::string_view source) {
    if (size < 16) {
        Fail(source, "the \"fmt \" chunk is " + std::to_string(size) + " bytes, less than the 16 it needs");
    }
    WavFormat format;
    format.formatTag = ReadU16(bytes, at);
    format.channels = ReadU16(bytes, at + 2);
    format.sampleRate = ReadU32(bytes, at + 4);
    format.blockAlign = ReadU16(bytes, at + 12);
    format.bitsPerSample = ReadU16(bytes, at + 14);
    if (format.formatTag != 1 && format.formatTag != 3 && format.formatTag != 0xFFFE) {
        Fail(source,
             "unsupported sample format " + std::to_string(format.formatTag) + " (PCM or float only)");
    }
    if (format.channels == 0 || format.channels > 8) {
        Fail(source, "bad channel count " + std::to_string(format.channels));
    }
    if (format.sampleRate == 0 || format.sampleRate > 384000) {
        Fail(source, "bad sample rate " + std::to_string(format.sampleRate));
    }
    const unsigned bits = format.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        Fail(source, "unsupported sample size of " + std::to_string(bits) + " bits");
    }
    // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes. With the checks above, this also guarantees a
    // block size of at least 1, which ParseWav divides by.
    if (format.blockAlign != format.channels * bits / 8) {
        Fail(source, "block size " + std::to_string(format.blockAlign) + " does not match " +
                         std::to_string(format.channels) + " channels of " + std::to_string(bits) + " bits");
    }
    return format;
}

}  // namespace

WavInfo ParseWav(std::span<const std::uint8_t> bytes, std::string_view source) {
    if (bytes.size() < 12) {
        Fail(source, "too short to be a WAV file (" + std::to_string(bytes.size()) + " bytes)");
    }
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
        Fail(source, "not a WAV file (no RIFF/WAVE header)");
    }
    // Some writers leave the RIFF size wrong; the chunks are walked up to whichever end comes first.
    const std::size_t riffEnd = std::size_t{8} + ReadU32(bytes, 4);
    // The RIFF size leaves out its own tag and size field, 8 bytes in all: a 44-byte file states
    // 36.
    const std::size_t end = riffEnd < bytes.size() ? riffEnd : bytes.size();
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes; a shorter tail is ignored.
    while (at + 8 <= end) {
        const std::uint32_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (HasTag(bytes, at, "data")) {
            if (!haveFormat) {
                Fail(source, "the \"data\" chunk comes before any \"fmt \" chunk");
            }
            // Measured against the real file size rather than `end`, so samples beyond an
            // understated RIFF size are still accepted.
            if (size > bytes.size() - body) {
                Fail(source, "the sample data claims " + std::to_string(size) + " bytes but only " +
                                 std::to_string(bytes.size() - body) + " follow (truncated file?)");
            }
            info.dataOffset = body;
            info.dataSize = size;
            // The integer division drops an incomplete last frame: 10 bytes at 4 per frame count
            // as 2 frames.
            info.lengthSeconds = static_cast<double>(size / info.format.blockAlign) / info.format.sampleRate;
            return info;
        }
        // Comparing with what is left avoids a sum that could overflow; body is at most `end`
        // here.
        if (size > end - body) {
            Fail(source, "a chunk at byte " + std::to_string(at) + " runs past the end of the file");
        }
        if (HasTag(bytes, at, "fmt ")) {
            info.format = ReadFormat(bytes, body, size, source);
            haveFormat = true;
        }
        // A 17-byte chunk is thus followed by the next one 18 bytes after its body starts.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    Fail(source, haveFormat ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

}  // namespace engine
