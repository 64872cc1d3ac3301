/*
 * Forwards device requests to one native adapter, so callers need not know which adapter answers.
 * Each forwarder goes through adapter(), which fetches the adapter if Init has not done so.
 */
#pragma once

#include <cstdint>
#include <string>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/plugin/DefaultNativeAdapter.h"

namespace Vrel {

// The native bridge module: holds the native adapter (the Android one, on every platform) and
// forwards to it; on Init it also routes the native plug-in's messages to the agent's receivers.
class PluginManager : public LuGameModule {
  public:
    // Reacts to Init alone. It registers the adapters before fetching one, and removes each
    // message handler before adding it, so a repeated Init leaves a single subscription.
    void OnEvent(ModuleState state) override;

    DefaultNativeAdapter& adapter();

    void ShakePhone(std::int64_t pMills, int pAmplitude) { adapter().ShakePhone(pMills, pAmplitude); }
    void LongShakePhone() { adapter().LongShakePhone(); }
    void ShakePhoneSequence(std::int64_t pMills, int pAmp, int pCount) {
        adapter().ShakePhoneSequence(pMills, pAmp, pCount);
    }
    void ShakeStop() { adapter().ShakeStop(); }
    void SendEmail(const std::string& pTo, const std::string& pContent) {
        adapter().SendEmail(pTo, pContent);
    }
    std::string GetLocation() { return adapter().GetLocation(); }
    std::string GetLanguage() { return adapter().GetLanguage(); }
    std::string GetBundleId() { return adapter().GetBundleId(); }
    std::string GetTimeZone() { return adapter().GetTimeZone(); }
    std::string GetVersionName() { return adapter().GetVersionName(); }
    int GetVersionCode() { return adapter().GetVersionCode(); }
    std::string GetUDID() { return adapter().GetUDID(); }
    std::string GetIdfa() { return adapter().GetIdfa(); }
    void SetIdfa(const std::string& pIdfa) { adapter().SetIdfa(pIdfa); }
    std::string GetLaunchData() { return adapter().GetLaunchData(); }
    // AndroidNativeAdapter overrides neither CallNative overload, nor ShakePhoneSequence,
    // ShakeStop or GetLaunchData, so with it these reach the base class, which does nothing or
    // answers empty.
    void CallNative(PluginCmd pCmd) { adapter().CallNative(pCmd); }
    void CallNative(PluginCmd pCmd, int pParam1, int pParam2) {
        adapter().CallNative(pCmd, pParam1, pParam2);
    }
    std::string GetMacAddress() { return adapter().GetMacAddress(); }
    void ShowDebugInfo() {}

  private:
    // Not owned: it points to the object AdapterHub returns by reference, and null means not
    // fetched yet.
    DefaultNativeAdapter* mAdapter = nullptr;
};

}  // namespace Vrel
