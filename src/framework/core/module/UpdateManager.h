#pragma once

#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The step that announces that the game may start.
class UpdateManager : public LuGameModule {
  public:
    void Check() { CheckFinish(); }

  private:
    void CheckFinish();
};

}  // namespace Vrel
