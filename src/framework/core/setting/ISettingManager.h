#pragma once

#include <vector>

#include "framework/core/setting/GameSettingData.h"

namespace Vrel {

// What the framework's adapters and reporters read of the build's settings.
class ISettingManager {
  public:
    virtual ~ISettingManager() = default;
    virtual const GameSettingBaseData& game() const = 0;
    // The first entry of that name, or none.
    virtual const GameSettingData* GetData(GameSettingNames pName) const = 0;
    virtual const std::vector<const GameSettingData*>& ad() const = 0;
};

}  // namespace Vrel
