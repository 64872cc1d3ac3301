/*
 * Looks up a component parameter by index with a bounds check that logs instead of throwing.
 */
#include "framework/core/setting/GameSettingData.h"

#include "framework/core/log/TLogger.h"

namespace Vrel {

std::string GameSettingData::GetParam(int pIndex) const {
    // With two parameters, indexes 0 and 1 pass, while -1 and 2 are logged.
    if (pIndex < 0 || static_cast<std::size_t>(pIndex) >= param.size()) {
        TLogger::Error("Setting " + std::string(SettingNameText(name)) + " has no parameter " +
                       std::to_string(pIndex) + " (it has " + std::to_string(param.size()) + ")");
        return {};
    }
    return param[static_cast<std::size_t>(pIndex)].android;
}

}  // namespace Vrel
