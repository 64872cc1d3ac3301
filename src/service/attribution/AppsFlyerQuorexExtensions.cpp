#include "service/attribution/AppsFlyerQuorexExtensions.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "logevents/attribution/AppsFlyerLogEventReporter.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "service/session/Quorex.h"
#include "service/session/QuorexGlobalBehaviour.h"

namespace QuorexCloud {
namespace {

// The bridge's state for one session: started or not, and the caller's callbacks. It is kept on
// the session's persistent object, so it goes with the session: a later session in the same
// process starts attribution for itself instead of finding the earlier one's "started" and
// never hearing its own conversion data. The start-up holds it too, as the session may end
// while the start-up awaits its binding.
struct AttributionBridge {
    bool isInited = false;
    bool starting = false;
    AppsFlyerQuorexExtensions::ConversionHandler onConversionDataSuccess;
    AppsFlyerQuorexExtensions::TextHandler onConversionDataFail;
    AppsFlyerQuorexExtensions::TextHandler onAppOpenAttribution;
    AppsFlyerQuorexExtensions::TextHandler onAppOpenAttributionFailure;
};

class AttributionBridgeHolder : public engine::Component {
  public:
    using engine::Component::Component;
    std::shared_ptr<AttributionBridge> bridge = std::make_shared<AttributionBridge>();
};

// The session's own persistent object, or null while it has none (or another session's is the
// one running).
engine::GameObject* SessionObject(const Quorex& quorex) {
    QuorexGlobalBehaviour* global = QuorexGlobalBehaviour::Global();
    return global != nullptr && &global->GetQuorex() == &quorex ? &global->GetGameObject() : nullptr;
}

std::shared_ptr<AttributionBridge> FindBridge(const Quorex& quorex) {
    engine::GameObject* object = SessionObject(quorex);
    AttributionBridgeHolder* holder =
        object != nullptr ? object->GetComponent<AttributionBridgeHolder>() : nullptr;
    return holder != nullptr ? holder->bridge : nullptr;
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

bool AppsFlyerQuorexExtensions::IsInited(const Quorex& quorex) {
    const std::shared_ptr<AttributionBridge> bridge = FindBridge(quorex);
    return bridge != nullptr && bridge->isInited;
}

engine::Task<void> AppsFlyerQuorexExtensions::InitAppsFlyer(
    Quorex& quorex, std::shared_ptr<IAttributionSdk> sdk, std::string devKey, std::string appsFlyerAppId,
    ConversionHandler onConversionDataSuccess, TextHandler onConversionDataFail,
    TextHandler onAppOpenAttribution, TextHandler onAppOpenAttributionFailure) {
    engine::GameObject* object = SessionObject(quorex);
    if (object == nullptr) {
        engine::Log::Error(
            "InitAppsFlyer: the session has no persistent object yet; attribution is not started");
        co_return;
    }
    AttributionBridgeHolder* holder = object->GetComponent<AttributionBridgeHolder>();
    if (holder == nullptr) {
        holder = &object->AddComponent<AttributionBridgeHolder>();
    }
    const std::shared_ptr<AttributionBridge> bridge = holder->bridge;
    // A second call while the first awaits its binding would start the SDK twice.
    if (bridge->isInited || bridge->starting) {
        co_return;
    }
    AppsFlyerConversionData& receiver = object->AddComponent<AppsFlyerConversionData>();
    bridge->starting = true;
    bridge->onConversionDataSuccess = std::move(onConversionDataSuccess);
    bridge->onConversionDataFail = std::move(onConversionDataFail);
    bridge->onAppOpenAttribution = std::move(onAppOpenAttribution);
    bridge->onAppOpenAttributionFailure = std::move(onAppOpenAttributionFailure);
    receiver.ListenTo(sdk);
    // The receiver lives on the session's object, so these run only while the session does.
    receiver.OnConversionDataSuccess.Add([&quorex, bridge](const ConversionData& data) {
        quorex.SetIsOrganic(IsOrganicConversion(data));
        quorex.AddOrganicEventParameter();
        if (bridge->onConversionDataSuccess) {
            bridge->onConversionDataSuccess(data);
        }
    });
    receiver.OnConversionDataFail.Add([bridge](const std::string& error) {
        if (bridge->onConversionDataFail) {
            bridge->onConversionDataFail(error);
        }
    });
    receiver.OnAppOpenAttribution.Add([bridge](const std::string& data) {
        if (bridge->onAppOpenAttribution) {
            bridge->onAppOpenAttribution(data);
        }
    });
    receiver.OnAppOpenAttributionFailure.Add([bridge](const std::string& error) {
        if (bridge->onAppOpenAttributionFailure) {
            bridge->onAppOpenAttributionFailure(error);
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
    sdk->InitSdk(devKey, appsFlyerAppId, receiver);
    sdk->StartSdk();
    co_await quorex.SetAppsflyerId(sdk->GetAppsFlyerId());
    bridge->starting = false;
    bridge->isInited = true;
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
