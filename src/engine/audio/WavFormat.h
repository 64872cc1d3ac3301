#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

// What a WAV file's RIFF header says about its samples.
struct WavFormat {
    std::uint16_t formatTag = 1;  // 1 integer PCM, 3 float, 0xFFFE extensible
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t blockAlign = 2;  // bytes per frame (all channels of one sample)
};

struct WavInfo {
    WavFormat format;
    std::size_t dataOffset = 0;  // where the sample bytes start in the file
    std::size_t dataSize = 0;
    double lengthSeconds = 0;
};

// Reads the chunk structure of a RIFF/WAVE file. Throws AudioClipError, prefixed with `source`,
// for anything that is not a well-formed PCM or float WAV file whose sample data lies inside it.
WavInfo ParseWav(std::span<const std::uint8_t> bytes, std::string_view source);

}  // namespace engine
