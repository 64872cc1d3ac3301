#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// How a window opens. A plain value, so that programs and the game can describe a window without
// knowing which backend draws it.
struct WindowOptions {
    std::string title = "Lumbra";
    // Window size in screen pixels; the canvas scales to fit. 0 x 0 asks the backend for the
    // default portrait size fitted to the display (see DefaultWindowSize).
    int width = 0;
    int height = 0;
    bool software = false;  // the software renderer (what the benchmark and the smoke test use)
    bool hidden = false;
    std::filesystem::path fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The rounded face of titles and numbers (texts with "font": "display").
    std::filesystem::path displayFontFile = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    Color background{0.07f, 0.06f, 0.16f, 1};
};

// How a window's frame loop runs and ends.
struct WindowRunOptions {
    std::optional<std::filesystem::path> screenshot;
    double screenshotDelay = 1.0;    // seconds of game time before the screenshot
    long long screenshotFrame = -1;  // or a frame number (wins over the delay)
    double quitAfter = -1;           // seconds of real time; < 0: until the window closes
    int readyFd = -1;                // where to say "ready" once the first frame is shown (ReadyNotice)
};

}  // namespace engine
