#pragma once

#include <string>
#include <vector>

#include "framework/core/setting/GameSettingNames.h"

namespace Vrel {

// One platform-specific parameter of a component (its application id or key, typically).
struct ParamData {
    std::string android;
    std::string ios;
};

// The settings of one integrated component.
struct GameSettingData {
    GameSettingNames name = GameSettingNames::Core;
    GameSettingGroup group = GameSettingGroup::None;
    std::vector<ParamData> param;

    bool isAd() const { return group == GameSettingGroup::Ad; }
    // The android value of the parameter at that index, on every platform. An index outside the
    // list is logged with the component's name and yields empty text: a component started with
    // an empty id stays quiet instead of taking the whole start-up down.
    std::string GetParam(int pIndex) const;
};

// The game's identity as the build set it.
struct GameSettingBaseData {
    int gameId = 1;
    int version = 1;
    int channelId = 1001;
    int subChannelId = 1001;

    int GetGameId() const { return gameId; }
    int GetVersion() const { return version; }
    int GetChannelId() const { return channelId; }
    int GetSubChannelId() const { return subChannelId; }
};

}  // namespace Vrel
