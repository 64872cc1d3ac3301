#pragma once

#include <string>

#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

// The attribution SDK's callback interface, with the SDK's own names.
class IConversionDataListener {
  public:
    virtual ~IConversionDataListener() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

// The calls this system makes into the install-attribution SDK; the program supplies the SDK.
class IAttributionSdk {
  public:
    virtual ~IAttributionSdk() = default;
    // The listener receives the SDK's callbacks until RemoveListener.
    virtual void InitSdk(const std::string& devKey, const std::string& appId,
                         IConversionDataListener& listener) = 0;
    virtual void RemoveListener(IConversionDataListener& listener) = 0;
    virtual void StartSdk() = 0;
    virtual std::string GetAppsFlyerId() = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void SendEvent(const std::string& name, const EventParameters& parameters) = 0;
};

}  // namespace QuorexCloud
