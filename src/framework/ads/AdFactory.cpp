/*
 * Creates the ad runtime that AdManager drives and gives it its parameter string.
 * FindInstallRuntime tries the ad settings in their order and falls back to the dummy, so it never
 * returns null, while FindAvailable alone may. MakeDummy and MakeFavour skip the settings and use
 * a fixed key. Nothing is parsed or started here; AdManager::StartInit does that.
 */
#include "framework/ads/AdFactory.h"

#include "framework/ads/DummyRuntime.h"
#include "framework/ads/FavourRuntime.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"

namespace Vrel {

std::string AdFactory::ModuleName(std::string_view pSettingName) {
    return "Nuvrel.Ad." + std::string(pSettingName) + ".Runtime";
}

std::string AdFactory::ClassName(std::string_view pSettingName) {
    return std::string(pSettingName) + "Runtime";
}

std::unique_ptr<AdRuntimeBase> AdFactory::FindInstallRuntime() {
    if (std::unique_ptr<AdRuntimeBase> found = FindAvailable()) {
        return found;
    }
    return MakeDummy();
}

std::unique_ptr<AdRuntimeBase> AdFactory::FindAvailable() {
    for (const GameSettingData* setting : ModuleHub::Setting().ad()) {
        const std::string_view name = SettingNameText(setting->name);
        std::unique_ptr<AdRuntimeBase> runtime =
            AssemblyHelper::CreateInstance<AdRuntimeBase>(ModuleName(name), ClassName(name));
        // A setting without a registered class is no error; the next one is tried.
        if (!runtime) {
            continue;
        }
        // A runtime that already carries setting data after its creation keeps that and its own
        // parameter string.
        if (!runtime->mSettingData) {
            runtime->mSettingData = *setting;
            runtime->mOriginalParam = setting->GetParam(0);
        }
        return runtime;
    }
    return nullptr;
}

std::unique_ptr<AdRuntimeBase> AdFactory::MakeDummy() {
    auto runtime = std::make_unique<DummyRuntime>();
    runtime->mOriginalParam = AdAssistData::kDummyAppKey();
    return runtime;
}

std::unique_ptr<AdRuntimeBase> AdFactory::MakeFavour() {
    auto runtime = std::make_unique<FavourRuntime>();
    runtime->mOriginalParam = AdAssistData::kFavourAppKey();
    return runtime;
}

}  // namespace Vrel
