/*
 * Puts an SdlApp behind the engine's two window interfaces: one wrapper hands over the whole run
 * in a single call, the other leaves the caller to pump events and show frames, and opening either
 * also gives the world an SDL sound device.
 */
#include "engine/sdl/SdlWindowBackend.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/system/UrlLauncher.h"

namespace engine {
namespace {

class SdlWindow : public AppWindow {
  public:
    SdlWindow(World& world, const WindowOptions& options) : mApp(world, options) {}
    int Run(const WindowRunOptions& options) override { return mApp.Run(options); }

  private:
    SdlApp mApp;
};

class SdlViewer : public WorldViewer {
  public:
    SdlViewer(World& world, const WindowOptions& options, Vec2 screen) : mApp(world, options, screen) {}
    bool HandleEvents() override { return mApp.PumpViewerEvents(); }
    void Show() override { mApp.ShowFrame(); }

  private:
    SdlApp mApp;
};

}  // namespace

std::unique_ptr<AppWindow> SdlWindowBackend::Open(World& world, const WindowOptions& options) {
    auto window = std::make_unique<SdlWindow>(world, options);
    // Comes after the window is built: if that throws, the world is not handed a device or a URL
    // opener for a window that never opened.
    world.Get<AudioSystem>().SetDevice(std::make_unique<SdlAudioDevice>());
    world.Get<UrlLauncher>().SetOpener(std::make_unique<ProgramUrlOpener>());
    return window;
}

std::unique_ptr<WorldViewer> SdlWindowBackend::OpenViewer(World& world, const WindowOptions& options,
                                                          Vec2 screen) {
    auto viewer = std::make_unique<SdlViewer>(world, options, screen);
    // Unlike Open, this installs no URL opener, only the sound device.
    world.Get<AudioSystem>().SetDevice(std::make_unique<SdlAudioDevice>());
    return viewer;
}

}  // namespace engine
