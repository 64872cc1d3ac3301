#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

// A minimal WAV file in memory: 16-bit PCM, a "fmt " chunk, an optional odd-sized extra chunk
// (to exercise padding) and `frames` frames of silence.
inline std::vector<std::uint8_t> MakeWav(std::uint32_t sampleRate, std::uint16_t channels,
                                         std::uint32_t frames, bool extraChunk = false) {
    std::vector<std::uint8_t> out;
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(channels * 2);
    const std::uint32_t dataSize = frames * blockAlign;
    tag("RIFF");
    u32(0);  // patched below
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(sampleRate);
    u32(sampleRate * blockAlign);
    u16(blockAlign);
    u16(16);
    if (extraChunk) {
        tag("LIST");
        u32(3);
        tag("abc");  // three bytes of text and the pad byte
    }
    tag("data");
    u32(dataSize);
    out.resize(out.size() + dataSize, 0);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

}  // namespace engine::testing
