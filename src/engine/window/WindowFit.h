#pragma once

namespace engine {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The portrait 450 x 800 window, shrunk (9:16 kept) when the display's usable area, the screen
// less its panels and docks, is smaller. A usable area that is unknown (0 or less) leaves the
// default size.
WindowSize DefaultWindowSize(int usableWidth, int usableHeight);

}  // namespace engine
