#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/sdl/RunPool.h"

namespace engine {

// The ten digits of each face that texts with tabular digits are drawn in (a tabular text lays
// every digit out as a piece of its own), made once and drawn by every such text that shows them.
// A number that changes, or many labels each showing new numbers (the cannon game's planes), then
// makes, takes or gives back no run: only the digits' count on screen at once would otherwise
// bound how many runs of one digit a face needs.
class DigitRuns {
  public:
    using Digits = std::array<RunTexture, 10>;

    DigitRuns() { mFaces.reserve(kUsualFaces); }

    static bool IsDigit(std::string_view text) {
        return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    }

    // The face's digits, null when none are made; marks them in use.
    Digits* Find(const RunFace& face);
    // The face's digits, made empty for the caller to render when there are none.
    Digits& Add(const RunFace& face);
    // The run of one digit in the face, null when the face's digits are not made.
    RunTexture* Run(const RunFace& face, char digit);
    // Lets go of faces not marked in use for a while: the renderer marks every face a text it
    // holds is laid out in, so what goes is a size a text passed through while it was scaled, or
    // the face of texts gone a minute.
    void Sweep();
    std::size_t Faces() const { return mFaces.size(); }

  private:
    struct Face {
        RunFace face;
        Digits digits;
        int idleSweeps = 0;
    };
    // The game's counters and labels use a handful of faces.
    static constexpr std::size_t kUsualFaces = 16;
    // A minute of frames: a label hidden while the reels spin shows its digits again unmade.
    static constexpr int kGraceSweeps = 3600;

    std::vector<Face> mFaces;
};

}  // namespace engine
