/*
 * Connects the push client to the framework. Init configures and starts the client, registers the
 * handlers and observers, then adds a frame hook that pumps the client with the shared clock's
 * time. The handlers write to the engine console, and two of them also dispatch framework events:
 * an opened notification and a changed subscription. The destructor takes the hook out again.
 */
#include "framework/ads/TLOneSignalAdapter.h"

#include <any>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/event/EventManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/EventId.h"
#include "framework/core/module/FrameworkShared.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/setting/SettingManager.h"
#include "sdk/push/PushPrivacy.h"

namespace Vrel {
namespace {

using namespace sdk::push;

constexpr std::size_t kShortestUserId = 6;

// The engine console, where the SDK's callbacks write.
void Console(const std::string& pMsg) {
    engine::Log::Info(pMsg);
}

// Indent -1 keeps the JSON on one line. The replace handler substitutes invalid UTF-8, where the
// default would throw out of a notification handler.
std::string AdditionalData(const Notification& pNotification) {
    return pNotification.additionalData.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string MaskedEmailState(const EmailSubscriptionState& pState) {
    return MaskUserId(pState.emailUserId) + ", " + MaskEmail(pState.emailAddress);
}

}  // namespace

// pDataDir is used only when no client is passed in; a given client keeps its own options.
TLOneSignalAdapter::TLOneSignalAdapter(std::filesystem::path pDataDir, std::unique_ptr<PushClient> pClient)
    : mClient(std::move(pClient)) {
    if (!mClient) {
        PushClientOptions options;
        options.dataDir = std::move(pDataDir);
        mClient = std::make_unique<PushClient>(std::move(options));
    }
    // The shared slot outlives every adapter; held here, the frame hook does not look it up.
    FrameworkShared& shared = FrameworkShared::Of();
    // Kept as a member because the destructor must hand the same action to RemoveUpdate. It
    // captures this, so it must not stay hooked after the adapter is gone.
    mUpdate = LuGameAction<>([this, &shared] { mClient->Pump(shared.clock.RealtimeSinceStartup()); });
}

TLOneSignalAdapter::~TLOneSignalAdapter() {
    // The agent is asked for only if Init got as far as hooking; when there is none, there is
    // nothing to unhook.
    if (MonoManager* mono = mHooked ? ModuleHub::ExistingMono() : nullptr) {
        mono->RemoveUpdate(mUpdate);
    }
}

void TLOneSignalAdapter::Init() {
    const GameSettingData* setting = ModuleHub::Setting().GetData(GameSettingNames::OneSignal);
    const std::string appId = setting ? setting->GetParam(0) : std::string();
    mClient->SetRequiresUserPrivacyConsent(false);
    mClient->SetLogLevel(PushLogLevel::None);
    try {
        // The handlers capture this unguarded, which holds because the adapter owns the client and
        // they go together.
        mClient->StartInit(appId)
            .HandleNotificationReceived([this](const Notification& n) { HandleNotificationReceived(n); })
            .HandleNotificationOpened(
                [this](const NotificationOpenedResult& r) { HandleNotificationOpened(r); })
            .HandleInAppMessageClicked([this](const InAppMessageAction& a) { HandleInAppMessageClicked(a); })
            .EndInit();
    } catch (const std::exception& failure) {
        TLogger::Error(failure.what());
        // Leaves before the observers and the frame hook are added, so a client that failed its
        // first start is not pumped.
        return;
    }
    mClient->SetInFocusDisplaying(DisplayType::Notification);
    mClient->AddPermissionObserver([this](const PermissionStateChanges& c) { OnPermissionStateChanged(c); });
    mClient->AddSubscriptionObserver(
        [this](const SubscriptionStateChanges& c) { OnSubscriptionStateChanged(c); });
    mClient->AddEmailSubscriptionObserver(
        [this](const EmailSubscriptionStateChanges& c) { OnEmailSubscriptionStateChanged(c); });
    // A repeated Init must not add the hook twice, or the client would be pumped twice a frame.
    if (!mHooked) {
        ModuleHub::Mono().AddUpdate(mUpdate);
        mHooked = true;
    }
}

void TLOneSignalAdapter::SetTag(std::string_view pText) {
    std::map<std::string, std::string> tags;
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so the map stays empty.
    const nlohmann::json json = nlohmann::json::parse(pText, nullptr, false);
    if (json.is_object()) {
        for (const auto& [key, value] : json.items()) {
            // Strings are taken raw because dump would add quotes: {"level":5,"name":"a"} becomes
            // level = 5 and name = a, and a JSON null becomes the text null.
            tags[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
    }
    mClient->SendTags(tags);
}

void TLOneSignalAdapter::PritLog(const std::string& pMsg) const {
    Console(std::string(kLogPrefix) + " " + pMsg);
}

void TLOneSignalAdapter::HandleNotificationReceived(const Notification& pNotification) {
    Console("GameControllerExample:HandleNotificationReceived: " + pNotification.body);
    Console("displayType: " + std::string(DisplayTypeName(pNotification.displayType)));
    if (pNotification.additionalData.is_null()) {
        Console("[HandleNotificationReceived] Additional Data == null");
    } else {
        Console("[HandleNotificationReceived] message " + pNotification.body +
                ", additionalData: " + AdditionalData(pNotification));
    }
}

void TLOneSignalAdapter::HandleNotificationOpened(const NotificationOpenedResult& pResult) {
    const Notification& notification = pResult.notification;
    Console("GameControllerExample:HandleNotificationOpened: " + notification.body);
    if (notification.additionalData.is_null()) {
        Console("[HandleNotificationOpened] Additional Data == null");
    } else {
        Console("[HandleNotificationOpened] message " + notification.body +
                ", additionalData: " + AdditionalData(notification));
    }
    // Dispatched for each opened notification, with or without additional data, and without
    // arguments.
    ModuleHub::Event().Dispatch(EventId::kPushOpen);
}

void TLOneSignalAdapter::HandleInAppMessageClicked(const InAppMessageAction& pAction) {
    Console("In-App Message opened with action.clickName " + pAction.clickName);
}

// The log lines carry masked ids, while the dispatched event carries the whole id; keep that
// difference when adding lines here.
void TLOneSignalAdapter::OnSubscriptionStateChanged(const SubscriptionStateChanges& pChanges) {
    PritLog("SUBSCRIPTION stateChanges: from " + MaskUserId(pChanges.from.userId) + " to " +
            MaskUserId(pChanges.to.userId));
    PritLog("SUBSCRIPTION stateChanges.to.userId: " + MaskUserId(pChanges.to.userId));
    PritLog(std::string("SUBSCRIPTION stateChanges.to.subscribed: ") +
            (pChanges.to.subscribed ? "True" : "False"));
    // An empty id, or one of up to 5 characters, is logged above but not dispatched. There is no
    // comparison with the previous id, so a change that leaves the id as it was dispatches it
    // again.
    if (pChanges.to.userId.size() >= kShortestUserId) {
        const std::any userId = pChanges.to.userId;
        // The argument list points at the local above, so a listener that needs the id after
        // Dispatch has to copy it.
        ModuleHub::Event().Dispatch(EventId::kReceiveOneSignalUserId, EventManager::Args(&userId, 1));
    }
}

void TLOneSignalAdapter::OnPermissionStateChanged(const PermissionStateChanges& pChanges) {
    PritLog("PERMISSION stateChanges.from.status: " + std::string(PermissionStatusName(pChanges.from)));
    PritLog("PERMISSION stateChanges.to.status: " + std::string(PermissionStatusName(pChanges.to)));
}

// Both the user id and the address pass through MaskedEmailState, so neither is logged in full.
void TLOneSignalAdapter::OnEmailSubscriptionStateChanged(const EmailSubscriptionStateChanges& pChanges) {
    PritLog("EMAIL stateChanges.from.status: " + MaskedEmailState(pChanges.from));
    PritLog("EMAIL stateChanges.to.status: " + MaskedEmailState(pChanges.to));
}

}  // namespace Vrel
