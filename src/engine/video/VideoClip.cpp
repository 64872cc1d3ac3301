/*
 * Parses and writes the clip header and derives frame numbers and colours from it. Read checks the
 * header and hashes the whole file into `seed`; FrameAt turns a time into an index below
 * FrameCount, and FrameColor computes a colour from an index and the seed.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

int VideoClip::FrameCount() const {
    return std::max(1, static_cast<int>(std::ceil(length * fps)));
}

int VideoClip::FrameAt(double seconds) const {
    const int frame = static_cast<int>(std::floor(std::max(0.0, seconds) * fps));
    // The end falls one past the last index: 2.5 s at 30 fps has frames 0 to 74, while second 2.5
    // gives 75 and is clamped to 74.
    return std::min(frame, FrameCount() - 1);
}

Color VideoClip::FrameColor(int frame) const {
    // A slow hue sweep from the seed: neighbouring frames differ a little, the clip a lot.
    const float phase = static_cast<float>((seed % 360) + frame * 2 % 360) / 360.0f * 6.2831853f;
    // Three sines a third of a turn apart keep each channel between 0.1 and 0.9.
    return Color{0.5f + 0.4f * std::sin(phase), 0.5f + 0.4f * std::sin(phase + 2.094f),
                 0.5f + 0.4f * std::sin(phase + 4.189f), 1.0f};
}

std::optional<VideoClip> VideoClip::Read(std::string_view bytes, std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<VideoClip> {
        if (error) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    const std::size_t end = bytes.find('\n');
    const std::string header(bytes.substr(0, std::min(end, std::size_t{64})));
    if (header.rfind("LUMV ", 0) != 0) {
        return fail("not a clip: the first line does not start with \"LUMV \"");
    }
    char* cursor = nullptr;
    const double seconds = std::strtod(header.c_str() + 5, &cursor);
    const long fps = std::strtol(cursor, &cursor, 10);
    // Written as a negated range so that a NaN length, which strtod accepts, is refused too. The
    // end check refuses anything after the frame rate, even a space.
    if (!(seconds > 0 && seconds <= 600) || fps < 1 || fps > 120 || *cursor != '\0') {
        return fail("not a clip: the header \"" + header +
                    "\" needs a length of (0, 600] s and 1 to 120 frames a second");
    }
    VideoClip clip;
    clip.length = seconds;
    clip.fps = static_cast<int>(fps);
    // FNV-1a over every byte, header included, so length and rate also affect the seed.
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    clip.seed = hash;
    return clip;
}

std::string VideoClip::Write(double seconds, int fps, std::string_view payload) {
    char header[64];
    std::snprintf(header, sizeof header, "LUMV %g %d\n", seconds, fps);
    return std::string(header) + std::string(payload);
}

}  // namespace engine
