#pragma once

#include <optional>
#include <string_view>

namespace Vrel {

// The components that the settings resource can describe.
enum class GameSettingNames : int {
    Core = 0,
    CoreKit = 1,
    Bugly = 10,
    Appsflyer = 11,
    FireBase = 12,
    OneSignal = 13,
    Mopub = 21,
    AdTiming = 22,
    Max = 23,
    IronSource = 24,
    Spine = 31,
    BmFont = 32,
    UIEffect = 33,
    LGoogle = 34,
    DoTween = 35,
    VrelPlugin = 61,
};

enum class GameSettingGroup : int { None = 0, Native = 1, AddOn = 2, SDK = 3, Ad = 4, Kit = 5 };

// The names as the resource spells them; none for a name this build does not know.
std::string_view SettingNameText(GameSettingNames pName);
std::optional<GameSettingNames> SettingNameFrom(std::string_view pText);
std::optional<GameSettingGroup> SettingGroupFrom(std::string_view pText);

}  // namespace Vrel
