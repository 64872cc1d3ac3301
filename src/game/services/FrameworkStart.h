#pragma once

#include "game/services/ShellPorts.h"

namespace lumbra {

// Starts the application framework attached to the running world.
class FrameworkStart : public IAppFramework {
  public:
    void Init() override;
};

}  // namespace lumbra
