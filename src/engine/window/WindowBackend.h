#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/window/WindowOptions.h"

namespace engine {

class World;

// A window that shows one world and runs its frames until the world quits.
class AppWindow {
  public:
    virtual ~AppWindow() = default;
    // The frame loop at the display's pace. Returns the program's exit code.
    virtual int Run(const WindowRunOptions& options) = 0;
};

// A window that only shows a world whose frames its owner runs (a replay). Nothing the window
// receives reaches the world: not the pointer, not focus, not its size (the world's screen stays
// the one it was opened with and the picture is scaled to fit the window), not its closing, which
// only HandleEvents reports.
class WorldViewer {
  public:
    virtual ~WorldViewer() = default;
    // Takes the window's pending events; false once the window has been closed.
    virtual bool HandleEvents() = 0;
    // Shows the world as its last frame left it.
    virtual void Show() = 0;
};

// What opens windows. The engine and the layers above know only this interface; a program that
// shows a window links a backend (src/engine/sdl) and hands it down, so that nothing above the
// backend depends on the windowing library.
class WindowBackend {
  public:
    virtual ~WindowBackend() = default;
    // Opens a window drawing `world` and gives the world the backend's audio device. The window
    // must be open before the first scene loads: the scene's layout reads the canvas size and its
    // sounds the device. Throws when no window can be opened.
    virtual std::unique_ptr<AppWindow> Open(World& world, const WindowOptions& options) = 0;
    // Opens a window that shows `world` (WorldViewer) and sets the world's screen to `screen`
    // pixels, whatever the window's own size. Sound plays; addresses are not opened.
    virtual std::unique_ptr<WorldViewer> OpenViewer(World& world, const WindowOptions& options,
                                                    Vec2 screen) = 0;
};

}  // namespace engine
