#pragma once

#include <filesystem>
#include <memory>

#include "framework/ads/IBaseSdk.h"
#include "sdk/crash/CrashReporter.h"

namespace Vrel {

// Starts the crash-report SDK with the "Bugly" setting's id: reports left by earlier runs are sent,
// and the crash handler stays installed while the adapter lives.
class TLBuglyAdapter : public IBaseSdk {
  public:
    explicit TLBuglyAdapter(std::filesystem::path pDataDir);
    // A failure (no id, a folder that cannot be made, a handler already installed) is logged with
    // its message and leaves the program without the handler.
    void Init() override;

    const sdk::crash::CrashReporter* reporter() const { return mReporter.get(); }

  private:
    std::filesystem::path mDataDir;
    std::unique_ptr<sdk::crash::CrashReporter> mReporter;
};

}  // namespace Vrel
