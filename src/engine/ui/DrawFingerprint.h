#pragma once

#include <cstdint>

namespace engine {

class DrawList;
struct DrawCommand;

// A 64-bit digest of everything a draw list would put on screen: every command's kind, place,
// colour and clip, and the live content of its image (shape, sprite, fill) or text (string, size,
// alignment, spacing). Two frames with the same fingerprint look the same, so a backend can skip
// drawing a frame in which nothing changed.
std::uint64_t DrawFingerprint(const DrawList& list);

// The same digest for one command: two commands with the same fingerprint draw the same pixels.
std::uint64_t CommandFingerprint(const DrawCommand& command);

}  // namespace engine
