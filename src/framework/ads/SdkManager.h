#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/module/LuGameModule.h"

namespace Vrel {

// The SDK module: holds the optional adapters that are present and initialises them once.
class SdkManager : public LuGameModule {
  public:
    static constexpr std::string_view kInitLock = "LumbraSDKInit";

    void OnEvent(ModuleState state) override;
    // Once per process: Init on each collected adapter, in order.
    void Init();

    std::size_t adapterCount() const { return mAdapters.size(); }
    // Raised with the push user id when the push adapter reports it.
    LuGameAction<std::string> onReceiveOneSignalUserId;

  private:
    void OnReceiveOneSignalUserId(const std::string& pUserId);
    std::vector<IBaseSdk*> mAdapters;
};

}  // namespace Vrel
