#pragma once

#include "game/services/ShellPorts.h"

namespace lumbra {

// The game's ad port over the framework's ad module (LumbraApp::Ad), which must be attached.
class FrameworkAdverts : public IAdvertService {
  public:
    void StartInit(const std::string& appKey) override;
    bool HasVideo() const override;
    void ShowVideo(std::function<void(AdErrorCode)> done) override;
    bool HasFull() const override;
    void ShowFull(std::function<void(AdErrorCode)> done) override;
};

}  // namespace lumbra
