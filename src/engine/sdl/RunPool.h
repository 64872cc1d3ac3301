#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdl/SdlHandles.h"
#include "engine/ui/Text.h"

namespace engine {

// A run's white texture in one colour, copied without a tint: a tint at copy time puts the
// software renderer on its slow per-pixel path.
struct BakedRun {
    TextureHandle texture;
    SDL_Color colour{};
    // The fade baked in too (a shadow's): 255 when none is, and a fade is applied while copying.
    Uint8 alpha = 255;
    bool valid = false;
    // The same pixels, for draws with a fade applied while copying (made on the first): SDL sets a
    // texture's copy up again, and allocates, whenever its fade switches on or off, so the plain
    // texture is only ever copied unfaded and this one only faded.
    TextureHandle fading;
    bool fadingValid = false;
};

// One laid-out piece of text rendered: white, tinted per vertex when it cannot be copied 1:1.
struct RunTexture {
    TextureHandle texture;
    int width = 0;
    int height = 0;
    // Two colours for each of the text's own pass and its shadow's (which may share the run), at
    // 2 * pass and 2 * pass + 1: a label that goes back and forth between two colours (lit and
    // dimmed) bakes each once.
    BakedRun baked[4];
    int lastBaked[2] = {0, 0};    // of each pass, the one drawn last
    Uint8 lastAlpha[2] = {0, 0};  // of each pass, the fade it was drawn in last (0 before it was)
    // A pixel the run leaves fully clear (x < 0: none known), where copying it changes nothing.
    SDL_Point clear{-1, -1};
};

// What a run was rendered in.
struct RunFace {
    TextFont font = TextFont::Body;
    int pixelSize = 0;
    int outlinePixels = 0;
    bool operator==(const RunFace& o) const {
        return font == o.font && pixelSize == o.pixelSize && outlinePixels == o.outlinePixels;
    }
};

// Runs that texts let go of, kept a while for the next text that shows the same run in the same
// face: a label that goes back and forth between a few words, or one hidden and shown again,
// would otherwise cost the font's and SDL's allocations each time. (Tabular digits are shared by
// their face instead: DigitRuns.)
class RunPool {
  public:
    RunPool() { mHeld.reserve(kMostHeld); }

    // Moves a held run of `text` in `face` into `run`; false when none is held.
    bool Take(const RunFace& face, std::string_view text, RunTexture& run);
    // Keeps a run let go of; when the pool is full the one held longest unused goes.
    void Give(const RunFace& face, std::string_view text, RunTexture run);
    // Lets go of runs held unused for a while.
    void Sweep();
    std::size_t Size() const { return mHeld.size(); }

  private:
    struct Held {
        RunFace face;
        std::string text;
        RunTexture run;
        int idleSweeps = 0;
    };
    static constexpr std::size_t kMostHeld = 192;
    // A minute of frames.
    static constexpr int kGraceSweeps = 3600;

    void Remove(std::size_t index);

    std::vector<Held> mHeld;
};

}  // namespace engine
