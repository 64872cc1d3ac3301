#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "logevents/attribution/AppsFlyerConversionData.h"
#include "logevents/attribution/IAttributionSdk.h"
#include "logevents/pipeline/EventParameters.h"

namespace QuorexCloud {

class Quorex;

// Connects the install-attribution SDK with the session: the account id becomes the SDK's
// customer user id, the SDK's device id is bound to the account, and the conversion data sets the
// organic flag and the common event parameter "organic". Once per session: its state lives on
// the session's persistent object and goes with it.
class AppsFlyerQuorexExtensions {
  public:
    using ConversionHandler = std::function<void(const ConversionData&)>;
    using TextHandler = std::function<void(const std::string&)>;

    static engine::Task<void> InitAppsFlyer(Quorex& quorex, std::shared_ptr<IAttributionSdk> sdk,
                                            std::string devKey, std::string appsFlyerAppId = {},
                                            ConversionHandler onConversionDataSuccess = {},
                                            TextHandler onConversionDataFail = {},
                                            TextHandler onAppOpenAttribution = {},
                                            TextHandler onAppOpenAttributionFailure = {});
    // Registers the attribution reporter: every event of the pipeline also reaches the SDK.
    static void UseAppsFlyerLogEvent(Quorex& quorex, std::shared_ptr<IAttributionSdk> sdk,
                                     std::vector<std::string> commonEventParameterNames = {},
                                     StringMap eventNameMap = {}, StringMap eventParameterNameMap = {});

    // The organic verdict of conversion data: organic unless "af_status" reads "non-organic" in
    // any letter case.
    static bool IsOrganicConversion(const ConversionData& conversionData);
    static bool IsInited(const Quorex& quorex);
};

}  // namespace QuorexCloud
