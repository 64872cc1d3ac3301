#pragma once

#include <memory>

#include "engine/window/WindowBackend.h"

namespace engine {

// Opens SDL windows (SdlApp) with SDL_mixer sound (SdlAudioDevice).
class SdlWindowBackend : public WindowBackend {
  public:
    std::unique_ptr<AppWindow> Open(World& world, const WindowOptions& options) override;
    std::unique_ptr<WorldViewer> OpenViewer(World& world, const WindowOptions& options, Vec2 screen) override;
};

}  // namespace engine
