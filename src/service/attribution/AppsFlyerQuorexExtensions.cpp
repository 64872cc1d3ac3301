#include "service/attribution/AppsFlyerQuorexExtensions.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "logevents/attribution/AppsFlyerLogEventReporter.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "service/session/Quorex.h"

namespace QuorexCloud {
namespace {

// The bridge's state for the process: started or not, and the caller's callbacks.
struct AttributionBridge {
    bool isInited = false;
    bool starting = false;
    AppsFlyerQuorexExtensions::ConversionHandler onConversionDataSuccess;
    AppsFlyerQuorexExtensions::TextHandler onConversionDataFail;
    AppsFlyerQuorexExtensions::TextHandler onAppOpenAttribution;
    AppsFlyerQuorexExtensions::TextHandler onAppOpenAttributionFailure;
};

AttributionBridge& Bridge() {
    return engine::ProcessContext::Current().Get<AttributionBridge>();
}

}  // namespace

bool AppsFlyerQuorexExtensions::IsOrganicConversion(const ConversionData& conversionData) {
    const auto status = conversionData.find("af_status");
    if (status == conversionData.end() || !status->is_string()) {
        return true;
    }
    std::string text = status->get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text != "non-organic";
}

bool AppsFlyerQuorexExtensions::IsInited() {
    return Bridge().isInited;
}

engine::Task<void> AppsFlyerQuorexExtensions::InitAppsFlyer(
    Quorex& quorex, std::shared_ptr<IAttributionSdk> sdk, std::string devKey, std::string appsFlyerAppId,
    ConversionHandler onConversionDataSuccess, TextHandler onConversionDataFail,
    TextHandler onAppOpenAttribution, TextHandler onAppOpenAttributionFailure) {
    AttributionBridge& bridge = Bridge();
    // A second call while the first awaits its binding would start the SDK twice.
    if (bridge.isInited || bridge.starting) {
        co_return;
    }
    AppsFlyerConversionData* receiver = quorex.AddComponent<AppsFlyerConversionData>();
    if (receiver == nullptr) {
        engine::Log::Error(
            "InitAppsFlyer: the session has no persistent object yet; attribution is not started");
        co_return;
    }
    bridge.starting = true;
    bridge.onConversionDataSuccess = std::move(onConversionDataSuccess);
    bridge.onConversionDataFail = std::move(onConversionDataFail);
    bridge.onAppOpenAttribution = std::move(onAppOpenAttribution);
    bridge.onAppOpenAttributionFailure = std::move(onAppOpenAttributionFailure);
    receiver->ListenTo(sdk);
    receiver->OnConversionDataSuccess.Add([&quorex](const ConversionData& data) {
        quorex.SetIsOrganic(IsOrganicConversion(data));
        quorex.AddOrganicEventParameter();
        if (const auto& callback = Bridge().onConversionDataSuccess) {
            callback(data);
        }
    });
    receiver->OnConversionDataFail.Add([](const std::string& error) {
        if (const auto& callback = Bridge().onConversionDataFail) {
            callback(error);
        }
    });
    receiver->OnAppOpenAttribution.Add([](const std::string& data) {
        if (const auto& callback = Bridge().onAppOpenAttribution) {
            callback(data);
        }
    });
    receiver->OnAppOpenAttributionFailure.Add([](const std::string& error) {
        if (const auto& callback = Bridge().onAppOpenAttributionFailure) {
            callback(error);
        }
    });

    if (quorex.QuorexId().empty()) {
        // A handler that outlives the start-up it waits for: it removes itself once it has run.
        auto handle = std::make_shared<int>(0);
        *handle = quorex.AddOnInitialSuccessed([sdk, &quorex, handle](const std::string& accountId) {
            sdk->SetCustomerUserId(accountId);
            quorex.RemoveOnInitialSuccessed(*handle);
        });
    } else {
        sdk->SetCustomerUserId(quorex.QuorexId());
    }
    sdk->InitSdk(devKey, appsFlyerAppId, *receiver);
    sdk->StartSdk();
    co_await quorex.SetAppsflyerId(sdk->GetAppsFlyerId());
    bridge.starting = false;
    bridge.isInited = true;
}

void AppsFlyerQuorexExtensions::UseAppsFlyerLogEvent(Quorex&, std::shared_ptr<IAttributionSdk> sdk,
                                                     std::vector<std::string> commonEventParameterNames,
                                                     StringMap eventNameMap,
                                                     StringMap eventParameterNameMap) {
    // Initialize would replace the common parameters the session has set.
    LogEventReporter* pipeline = LogEventReporter::Instance();
    if (pipeline == nullptr) {
        pipeline = &LogEventReporter::Initialize();
    }
    pipeline->AddEventReporter(std::make_shared<AppsFlyerLogEventReporter>(std::move(sdk)),
                               std::move(commonEventParameterNames), std::move(eventNameMap),
                               std::move(eventParameterNameMap));
}

}  // namespace QuorexCloud
