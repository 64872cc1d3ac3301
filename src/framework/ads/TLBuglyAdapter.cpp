/*
 * Starts the crash reporter with the setting's first parameter, or an empty id when the setting is
 * absent, and keeps it as a member.
 */
#include "framework/ads/TLBuglyAdapter.h"

#include <exception>
#include <utility>

#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"

namespace Vrel {

TLBuglyAdapter::TLBuglyAdapter(std::filesystem::path pDataDir) : mDataDir(std::move(pDataDir)) {}

void TLBuglyAdapter::Init() {
    try {
        const GameSettingData* setting = ModuleHub::Setting().GetData(GameSettingNames::Bugly);
        const std::string appId = setting ? setting->GetParam(0) : std::string();
        sdk::crash::CrashReporterOptions options;
        options.dataDir = mDataDir;
        mReporter = std::make_unique<sdk::crash::CrashReporter>(std::move(options));
        mReporter->Init(appId);
    } catch (const std::exception& failure) {
        TLogger::Error(failure.what());
        // The reporter was stored before its Init ran; dropping it makes reporter() return null
        // after a failed start.
        mReporter.reset();
    }
}

}  // namespace Vrel
