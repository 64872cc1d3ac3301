/*
 * Translates component and group values to and from the spelling used in the settings resource.
 * Two constant tables hold the pairs, and each lookup scans its table from the front and stops at
 * the first match.
 */
#include "framework/core/setting/GameSettingNames.h"

#include <array>
#include <utility>

namespace Vrel {
namespace {

// A new component needs a row here and a larger array size. If the size grows without a row, the
// spare element is zero-filled and pairs empty text with Core, so SettingNameFrom would accept an
// empty name.
constexpr std::array<std::pair<GameSettingNames, std::string_view>, 16> kNames = {{
    {GameSettingNames::Core, "Core"},
    {GameSettingNames::CoreKit, "CoreKit"},
    {GameSettingNames::Bugly, "Bugly"},
    {GameSettingNames::Appsflyer, "Appsflyer"},
    {GameSettingNames::FireBase, "FireBase"},
    {GameSettingNames::OneSignal, "OneSignal"},
    {GameSettingNames::Mopub, "Mopub"},
    {GameSettingNames::AdTiming, "AdTiming"},
    {GameSettingNames::Max, "Max"},
    {GameSettingNames::IronSource, "IronSource"},
    {GameSettingNames::Spine, "Spine"},
    {GameSettingNames::BmFont, "BmFont"},
    {GameSettingNames::UIEffect, "UIEffect"},
    {GameSettingNames::LGoogle, "LGoogle"},
    {GameSettingNames::DoTween, "DoTween"},
    {GameSettingNames::VrelPlugin, "VrelPlugin"},
}};

constexpr std::array<std::pair<GameSettingGroup, std::string_view>, 6> kGroups = {{
    {GameSettingGroup::None, "None"},
    {GameSettingGroup::Native, "Native"},
    {GameSettingGroup::AddOn, "AddOn"},
    {GameSettingGroup::SDK, "SDK"},
    {GameSettingGroup::Ad, "Ad"},
    {GameSettingGroup::Kit, "Kit"},
}};

}  // namespace

std::string_view SettingNameText(GameSettingNames pName) {
    for (const auto& [name, text] : kNames) {
        if (name == pName) {
            return text;
        }
    }
    // This text is for messages only: it has no row in the table, so SettingNameFrom does not turn
    // it back into a value.
    return "(unknown)";
}

std::optional<GameSettingNames> SettingNameFrom(std::string_view pText) {
    // The match is exact and case-sensitive: "CoreKit" is found, "corekit" is not.
    for (const auto& [name, text] : kNames) {
        if (text == pText) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<GameSettingGroup> SettingGroupFrom(std::string_view pText) {
    for (const auto& [group, text] : kGroups) {
        if (text == pText) {
            return group;
        }
    }
    return std::nullopt;
}

}  // namespace Vrel
