#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "game/services/ShellPorts.h"
#include "logevents/attribution/IAttributionSdk.h"

namespace QuorexCloud {
class Quorex;
}  // namespace QuorexCloud

namespace sdk::attribution {
class AttributionSdk;
}  // namespace sdk::attribution

namespace lumbra {

// The attribution SDK (its stand-in) as the service client calls it.
class AttributionSdkPort : public QuorexCloud::IAttributionSdk {
  public:
    explicit AttributionSdkPort(sdk::attribution::AttributionSdk& sdk) : mSdk(sdk) {}
    void InitSdk(const std::string& devKey, const std::string& appId,
                 QuorexCloud::IConversionDataListener& listener) override;
    void RemoveListener(QuorexCloud::IConversionDataListener& listener) override;
    void StartSdk() override;
    std::string GetAppsFlyerId() override;
    void SetCustomerUserId(const std::string& id) override;
    void SendEvent(const std::string& name, const QuorexCloud::EventParameters& parameters) override;

  private:
    sdk::attribution::AttributionSdk& mSdk;
    QuorexCloud::IConversionDataListener* mListener = nullptr;
};

// Install attribution through the session's bridge: the conversion data sets the organic flag,
// and the pipeline's events reach the SDK once the reporter is attached.
class QuorexAttribution : public IAttribution {
  public:
    QuorexAttribution(QuorexCloud::Quorex& quorex, sdk::attribution::AttributionSdk& sdk);
    void SetDebugLog(bool enabled) override;
    void Start(const std::string& attributionKey) override;
    void AttachReporter() override;

  private:
    QuorexCloud::Quorex& mQuorex;
    sdk::attribution::AttributionSdk& mSdk;
    std::shared_ptr<AttributionSdkPort> mPort;
    std::optional<engine::Task<void>> mStart;
    bool mReporterAttached = false;
};

}  // namespace lumbra
