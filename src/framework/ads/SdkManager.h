#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/module/LuGameModule.h"
#include "framework/core/setting/GameSettingNames.h"

namespace Vrel {

struct StatisticsState;

// The SDK module: holds the optional adapters that are present, initialises them once and fans
// tracking calls out to those that track. It also keeps the statistics reporters' state, so the
// framework's detach step ends them with it.
class SdkManager : public LuGameModule {
  public:
    static constexpr std::string_view kInitLock = "LumbraSDKInit";

    SdkManager();
    ~SdkManager() override;

    void OnEvent(ModuleState state) override;
    // Once per process: Init on each collected adapter, in order.
    void Init();

    // Ignored when `pName` is empty; otherwise to every collected adapter that tracks, in order.
    void TrackEvent(const std::string& pName);
    void TrackEvent(const std::string& pName, const std::string& pJson);
    void TrackEvent(const std::string& pName, const std::map<std::string, std::string>& pValues);

    // FireBase: the analytics adapter; Appsflyer: the attribution adapter; otherwise none.
    IStatisticSdk* GetEvent(GameSettingNames pPlatform) const;
    ILoginSdk* GetLogin() const { return nullptr; }
    IShareSdk* GetShare() const { return nullptr; }
    IConversionSdk* GetConversion(GameSettingNames pPlatform) const;
    std::optional<std::string> GetAppsflyerId() const;
    // To the push adapter when it takes tags.
    void SetTag(const std::string& pTag);

    std::size_t adapterCount() const { return mAdapters.size(); }
    // Raised with the push user id when the push adapter reports it.
    LuGameAction<std::string> onReceiveOneSignalUserId;

    StatisticsState& statistics() { return *mStatistics; }

  private:
    void OnReceiveOneSignalUserId(const std::string& pUserId);
    std::vector<IBaseSdk*> mAdapters;
    IStatisticSdk* mAppsflyer = nullptr;
    IStatisticSdk* mFirebase = nullptr;
    IBaseSdk* mOneSignal = nullptr;
    std::unique_ptr<StatisticsState> mStatistics;
};

}  // namespace Vrel
