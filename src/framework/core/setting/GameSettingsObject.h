#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/core/setting/GameSettingData.h"

namespace Vrel {

// The settings resource: the game's identity and one entry per integrated component, in the
// order the resource lists them. Stored as JSON:
//
//   { "game": { "gameId": 1, "version": 1, "channelId": 1001, "subChannelId": 1001 },
//     "allSetting": [ { "name": "OneSignal", "group": "SDK",
//                       "param": [ { "android": "...", "ios": "..." } ] } ] }
//
// Every member may be left out (the defaults stand); a member that is present must have its
// shape, and a name or group must be one this build knows.
class GameSettingsObject {
  public:
    static constexpr std::string_view kSettingSaveName = "NuvrelSetting";

    // Raises LuGameException naming `pSource` and the place in the text (a line and column for
    // broken JSON, the member's path for a wrong shape). Nothing is kept from a text that fails.
    static GameSettingsObject Parse(std::string_view pText, std::string_view pSource);

    GameSettingsObject() = default;
    // Moves keep the entries where they are, so the Ad cache stays true; a copy would not.
    GameSettingsObject(GameSettingsObject&&) = default;
    GameSettingsObject& operator=(GameSettingsObject&&) = default;
    GameSettingsObject(const GameSettingsObject&) = delete;
    GameSettingsObject& operator=(const GameSettingsObject&) = delete;

    GameSettingBaseData game;
    std::vector<GameSettingData> allSetting;

    // The entries of the Ad group in resource order, built on first use and kept.
    const std::vector<const GameSettingData*>& ad() const;

  private:
    mutable bool mAdBuilt = false;
    mutable std::vector<const GameSettingData*> sAd;
};

}  // namespace Vrel
