#pragma once

#include <string>
#include <string_view>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/setting/GameSettingsObject.h"
#include "framework/core/setting/ISettingManager.h"

namespace Vrel {

// The settings module: loads the "NuvrelSetting" resource on Init and answers lookups in it.
// A missing or unreadable resource is logged and leaves an empty settings object (the game's
// defaults, no entries), so every lookup still answers.
class SettingManager : public LuGameModule, public ISettingManager {
  public:
    static constexpr std::string_view kMissing = "Can Not Find NuvrelSetting In Resources";
    static constexpr std::string_view kCannotLoad = "Can Not Load KivrelMobile";

    int priority() const override { return ModulePriorityId::kSetting; }
    void OnEvent(ModuleState state) override;

    const GameSettingBaseData& game() const override { return mPersistObj.game; }
    // A name with no entry is logged, so a component started without its id says why.
    const GameSettingData* GetData(GameSettingNames pName) const override;
    const std::vector<const GameSettingData*>& ad() const override { return mPersistObj.ad(); }

    // The ad-network components, whatever group an entry gives them.
    static bool IsAd(GameSettingNames pName);

    // Replaces the settings with those of `pText` (the module's own load goes through here);
    // a text that does not read is logged with `pSource` and the place, and leaves none.
    void Load(std::string_view pText, std::string_view pSource);

  private:
    void LoadResource();

    GameSettingsObject mPersistObj;
};

}  // namespace Vrel
