#include "engine/window/WindowFit.h"

#include <algorithm>

namespace engine {
namespace {

constexpr WindowSize kDefault{450, 800};
// Room for the window's title bar and frame, which the usable area does not leave out.
constexpr int kDecorationHeight = 40;
// However cramped the display, a window one can still find and grab.
constexpr int kSmallestHeight = 160;

}  // namespace

WindowSize DefaultWindowSize(int usableWidth, int usableHeight) {
    if (usableWidth <= 0 || usableHeight <= 0) {
        return kDefault;
    }
    const int room = std::max(usableHeight - kDecorationHeight, kSmallestHeight);
    int height = std::min(kDefault.height, room);
    int width = height * 9 / 16;
    if (width > usableWidth && usableWidth * 16 / 9 >= kSmallestHeight) {
        width = usableWidth;
        height = width * 16 / 9;
    }
    return {width, height};
}

}  // namespace engine
