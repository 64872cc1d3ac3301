#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/sdl/SdlHandles.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/PixelImage.h"
#include "engine/window/TextEntry.h"
#include "engine/window/WindowOptions.h"

namespace engine {

class FrameCapture;
class SdlRenderer;
class World;

// The SDL backend around one world: a resizable window and renderer, the canvas scaling, mouse
// and touch as the world's one pointer, the window's life-cycle events, and drawing the world's
// draw list. Programs call Run; tests drive it frame by frame with PumpEvents, RunFrame and Render.
// It is the world's text-input host: SDL's text input is on only while a field has the keyboard,
// and typed text and the editing keys go to the world's TextInput.
//
// Given a `viewScreen`, it only shows the world (a replay's WorldViewer): the world's screen is
// that many pixels whatever the window's size, the picture is scaled to fit the window, and the
// world hears nothing from it (PumpViewerEvents instead of PumpEvents). As headless, the world then
// waits for no picture, captures no frame and has no text-input host, so it runs as it would
// without the window.
class SdlApp : public TextInputHost {
  public:
    SdlApp(World& world, const WindowOptions& options, std::optional<Vec2> viewScreen = std::nullopt);
    ~SdlApp() override;
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Hands pending SDL events to the world (pointer, resize, focus, pause, quit).
    void PumpEvents();
    // In a view: takes the window's events for the window alone; false once it has been closed.
    bool PumpViewerEvents();
    // In a view: shows the world as its last frame left it (when that changed).
    void ShowFrame();
    // Draws the world into the back buffer (not yet shown).
    void Render();
    void Present();
    // Draws and shows the frame unless it would look exactly like the one already on screen
    // and the window has not been exposed or resized since: an idle screen costs no drawing, and
    // while the world's visual version stands still not even a walk of the scene.
    // Over a frame it drew itself only the rectangles that changed are redrawn (and shapes still
    // settling into their textures). True when it drew.
    bool PresentIfChanged();
    // Writes what Render last drew as a PNG; false (logged) when it cannot.
    bool SaveScreenshot(const std::filesystem::path& file);
    // What Render last drew, as pixels; none (logged) when it cannot be read.
    std::optional<PixelImage> ReadFrame();
    // Answers the frame's capture requests (FrameCapture) from a fresh drawing of it. Run calls
    // it after every frame; tests that drive frames themselves call it after RunFrame.
    void ServeCaptures();

    // The scaling the window draws with: the world's, or in a view the world's canvas fitted to
    // the window.
    CanvasScaling Scaling() const;
    SDL_Window& Window() const { return *mWindow; }
    SDL_Renderer& Renderer() const { return *mRenderer; }
    SdlRenderer& Drawer() { return *mDrawer; }
    void SetTextInputActive(bool active) override;

    // The number of frames run by Run so far.
    long long Frames() const { return mFrames; }

    // The frame loop at the display's pace (about 60 frames a second without vsync). Returns the
    // program's exit code: 0, or 1 when the screenshot could not be written.
    int Run(const WindowRunOptions& options);

  private:
    void UpdateScaling();
    Vec2 WindowToCanvas(float x, float y) const;

    World& mWorld;
    CanvasScaler& mScaler;
    FrameCapture& mCapture;
    const bool mViewOnly;
    Vec2 mOutput;  // the renderer's output size in pixels
    SdlContext mContext;
    WindowHandle mWindow;
    RendererHandle mRenderer;
    std::unique_ptr<SdlRenderer> mDrawer;
    DrawList mDrawList;
    bool mMouseDown = false;
    SDL_FingerID mFinger = 0;
    bool mFingerDown = false;
    long long mFrames = 0;
    std::uint64_t mShownFingerprint = 0;
    std::uint64_t mShownVersion = 0;  // the world's visual version when the frame on screen was built
    CanvasScaling mShownScaling;      // the same draw list looks different under another scaling
    bool mWindowDirty = true;         // the window's contents can no longer be trusted to show the last frame
};

}  // namespace engine
