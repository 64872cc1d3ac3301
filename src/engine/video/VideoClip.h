#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

// The engine's stand-in for a video: no decoder, a timed sequence of generated frames. A clip
// file is a first line "LUMV <seconds> <frames per second>" and anything after it, which seeds
// the frames' colours, so two files give two different pictures.
struct VideoClip {
    double length = 0;
    int fps = 30;
    std::uint32_t seed = 0;

    int FrameCount() const;
    // The frame shown at `seconds` into the clip (the last one past its end).
    int FrameAt(double seconds) const;
    Color FrameColor(int frame) const;

    // None, with the reason in `error`, for bytes that are not a clip.
    static std::optional<VideoClip> Read(std::string_view bytes, std::string* error = nullptr);
    static std::string Write(double seconds, int fps, std::string_view payload);
};

}  // namespace engine
