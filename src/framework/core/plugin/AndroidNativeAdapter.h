#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/plugin/DefaultNativeAdapter.h"
#include "sdk/native/NativeClass.h"

namespace Vrel {

// The adapter over the native plug-in's static methods ("com.lumbra.plugin.DeviceUtil" and
// "com.lumbra.plugin.LumbraTool"). Facts the plug-in gives are kept once given; an empty answer
// is asked again next time. A call the plug-in refuses is logged and answered as empty.
class AndroidNativeAdapter : public DefaultNativeAdapter {
  public:
    AndroidNativeAdapter();

    void ShakePhone(std::int64_t pMills, int pAmplitude) override;
    void LongShakePhone() override;
    void SendEmail(const std::string& pTo, const std::string& pContent) override;
    std::string GetLocation() override;
    std::string GetLanguage() override;
    std::string GetBundleId() override;
    std::string GetTimeZone() override;
    std::string GetVersionName() override;
    int GetVersionCode() override;
    std::string GetIdfa() override;
    std::string GetMacAddress() override;
    std::string GetAndroidId();

  protected:
    std::string GetUdidInternal() override;

  private:
    std::string Cached(std::string& pCache, std::string_view pMethod);
    template <class R, class... Args>
    R Call(const sdk::NativeClass& pClass, std::string_view pMethod, Args&&... pArguments);

    std::string sLang;
    std::string sBundleId;
    std::string sTimeZone;
    std::string sVersionName;
    std::string sAndroidId;
    std::string sMacAddress;
    std::string sLocation;
    std::int32_t sVersionCode = 0;
    sdk::NativeClass mDeviceUtil;
    sdk::NativeClass mLumbraTool;
};

// On iOS the adapter answers with the defaults.
class IosNativeAdapter : public DefaultNativeAdapter {};

// Makes both native adapters creatable by name (once per process context).
void RegisterNativeAdapters();

}  // namespace Vrel
