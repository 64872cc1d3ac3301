#pragma once

#include <cstdint>
#include <string>

#include "framework/core/plugin/PluginCmd.h"
#include "framework/core/util/AssemblyHelper.h"

namespace Vrel {

// The device services the native side offers, with the neutral answers of a platform that has
// no native plug-in.
class DefaultNativeAdapter : public AssemblyObject {
  public:
    static constexpr const char* kDefaultLanguage = "ZH-CN";
    static constexpr const char* kDefaultTimeZone = "Asia/Shanghai";

    virtual void ShakePhone(std::int64_t /*pMills*/, int /*pAmplitude*/) {}
    virtual void LongShakePhone() {}
    virtual void ShakePhoneSequence(std::int64_t /*pMills*/, int /*pAmp*/, int /*pCount*/) {}
    virtual void ShakeStop() {}
    virtual void SendEmail(const std::string& /*pTo*/, const std::string& /*pContent*/) {}
    virtual std::string GetLocation() { return {}; }
    virtual std::string GetLanguage() { return kDefaultLanguage; }
    virtual std::string GetBundleId();
    virtual std::string GetTimeZone() { return kDefaultTimeZone; }
    virtual std::string GetVersionName();
    virtual int GetVersionCode() { return 1; }
    virtual std::string GetIdfa() { return {}; }
    virtual void SetIdfa(const std::string& pIdfa) { mIdfa = pIdfa; }
    virtual std::string GetLaunchData() { return {}; }
    virtual void CallNative(PluginCmd /*pCmd*/) {}
    virtual void CallNative(PluginCmd /*pCmd*/, int /*pParam1*/, int /*pParam2*/) {}
    virtual std::string GetMacAddress() { return {}; }

    // The device id: the one already known, else the stored one, else the platform's (or the
    // machine's) id, which is stored when nothing is yet and it is long enough to be an id.
    std::string GetUDID();

  protected:
    virtual std::string GetUdidInternal() { return {}; }

    std::string mUUID;
    std::string mIdfa;
};

}  // namespace Vrel
