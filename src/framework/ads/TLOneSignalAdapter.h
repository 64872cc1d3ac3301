#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "framework/ads/IBaseSdk.h"
#include "framework/core/callback/LuGameAction.h"
#include "sdk/push/PushClient.h"

namespace Vrel {

// Starts the push SDK with the "OneSignal" setting's id and turns its callbacks into framework
// events: an opened notification dispatches kPushOpen, a push user id longer than 5 characters
// kReceiveOneSignalUserId. The SDK is pumped on the agent's frame hook. Push user ids and e-mail
// addresses are masked in its log lines.
class TLOneSignalAdapter : public IBaseSdk {
  public:
    static constexpr std::string_view kLogPrefix = "TLOneSignal";

    // Null `pClient` for a client of its own on `pDataDir`.
    TLOneSignalAdapter(std::filesystem::path pDataDir,
                       std::unique_ptr<sdk::push::PushClient> pClient = nullptr);
    ~TLOneSignalAdapter() override;

    // Without an id the SDK is not started (logged).
    void Init() override;
    // `pText` read as a JSON object, each value as its text, sent as the user's tags; text that is
    // not a JSON object sends an empty map.
    void SetTag(std::string_view pText);

    sdk::push::PushClient& client() { return *mClient; }

  private:
    void PritLog(const std::string& pMsg) const;
    void HandleNotificationReceived(const sdk::push::Notification& pNotification);
    void HandleNotificationOpened(const sdk::push::NotificationOpenedResult& pResult);
    void HandleInAppMessageClicked(const sdk::push::InAppMessageAction& pAction);
    void OnSubscriptionStateChanged(const sdk::push::SubscriptionStateChanges& pChanges);
    void OnPermissionStateChanged(const sdk::push::PermissionStateChanges& pChanges);
    void OnEmailSubscriptionStateChanged(const sdk::push::EmailSubscriptionStateChanges& pChanges);

    std::unique_ptr<sdk::push::PushClient> mClient;
    LuGameAction<> mUpdate;
    bool mHooked = false;
};

}  // namespace Vrel
