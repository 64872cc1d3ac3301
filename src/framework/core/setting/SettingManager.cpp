/*
 * Loads the settings resource on Init and serves lookups from the parsed object. LoadResource
 * finds and reads the file, then Load parses it and swaps the result in. Each load replaces the
 * entries, so pointers obtained earlier from GetData or ad() must not be kept across one.
 */
#include "framework/core/setting/SettingManager.h"

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void SettingManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        LoadResource();
    }
}

void SettingManager::LoadResource() {
    // Reset first, so that each early return below leaves the defaults instead of the previous
    // settings.
    mPersistObj = GameSettingsObject();
    engine::World* world = LumbraApp::World();
    if (!world) {
        TLogger::Error(std::string(kMissing) + " (no world is attached)");
        return;
    }
    // The file is read here rather than through LoadText so that an error can name it.
    std::string text;
    std::string source;
    try {
        const auto file =
            world->Get<engine::Resources>().Locate(GameSettingsObject::kSettingSaveName, {".json"});
        if (!file) {
            TLogger::Error(kMissing);
            return;
        }
        source = file->string();
        text = engine::ReadFile(*file);
    } catch (const engine::StorageError& error) {
        TLogger::LogEx(error, kCannotLoad);
        return;
    }
    Load(text, source);
}

void SettingManager::Load(std::string_view pText, std::string_view pSource) {
    try {
        mPersistObj = GameSettingsObject::Parse(pText, pSource);
    } catch (const LuGameException& error) {
        // A failed Parse throws before the assignment, which would leave the old settings in
        // place; this drops them.
        mPersistObj = GameSettingsObject();
        TLogger::LogEx(error, kCannotLoad);
    }
}

const GameSettingData* SettingManager::GetData(GameSettingNames pName) const {
    // With duplicate names the first entry in resource order wins.
    for (const GameSettingData& entry : mPersistObj.allSetting) {
        if (entry.name == pName) {
            return &entry;
        }
    }
    TLogger::Warning("No setting for " + std::string(SettingNameText(pName)) + " in " +
                     std::string(GameSettingsObject::kSettingSaveName));
    return nullptr;
}

// Decided by name alone, so it can differ from an entry's isAd(), which goes by the group in the
// resource.
bool SettingManager::IsAd(GameSettingNames pName) {
    switch (pName) {
        case GameSettingNames::Mopub:
        case GameSettingNames::AdTiming:
        case GameSettingNames::Max:
        case GameSettingNames::IronSource:
            return true;
        default:
            return false;
    }
}

}  // namespace Vrel
