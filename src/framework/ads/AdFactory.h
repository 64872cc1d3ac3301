#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/ads/AdRuntimeBase.h"

namespace Vrel {

// Picks the ad runtime from the ad settings: the first setting N whose class N + "Runtime" in
// the module "Nuvrel.Ad." + N + ".Runtime" is registered wins; with none, the dummy runtime.
class AdFactory {
  public:
    static std::unique_ptr<AdRuntimeBase> FindInstallRuntime();
    static std::unique_ptr<AdRuntimeBase> FindAvailable();
    static std::unique_ptr<AdRuntimeBase> MakeDummy();
    static std::unique_ptr<AdRuntimeBase> MakeFavour();
    static std::string ModuleName(std::string_view pSettingName);
    static std::string ClassName(std::string_view pSettingName);
};

}  // namespace Vrel
