#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/push/DesktopNotifier.h"
#include "sdk/push/PushState.h"
#include "sdk/push/PushTypes.h"

namespace sdk::push {

struct PushClientOptions {
    // The application's data folder; the client's state is "push/state.json" in it. Empty: nothing
    // is stored, and every run gets a new user id.
    std::filesystem::path dataDir;
    // Null for MakeDesktopNotifier() (a desktop notification where the desktop offers one, else a
    // log line).
    std::unique_ptr<DesktopNotifier> notifier;
    // A desktop shows notifications without asking; tests start from other answers.
    PermissionStatus permission = PermissionStatus::Authorized;
};

// The stand-in of the push-notification SDK, with the calls and callbacks the application uses:
// StartInit with an app id and three handlers, EndInit, how notifications show while the
// application is in front, permission / subscription / e-mail observers, tags. Its other side is
// what the push server, the player and the clock do (Arrive, ScheduleIn and Pump, Open,
// ClickInAppMessage, SetPermission), which tests script.
//
// Like the real SDK, the client registers with the push server after EndInit (and, when consent
// is required, after it is given), on a later call: the first Pump after them subscribes (the
// subscription observers hear the user id) and then delivers what happened earlier, an opening
// that started the application included, in order. Observers added right after EndInit therefore
// hear the subscription. Main thread only, like every SDK callback in the application.
class PushClient {
  public:
    using ReceivedHandler = std::function<void(const Notification&)>;
    using OpenedHandler = std::function<void(const NotificationOpenedResult&)>;
    using InAppClickedHandler = std::function<void(const InAppMessageAction&)>;

    class Builder {
      public:
        Builder& HandleNotificationReceived(ReceivedHandler handler);
        Builder& HandleNotificationOpened(OpenedHandler handler);
        Builder& HandleInAppMessageClicked(InAppClickedHandler handler);
        void EndInit();

      private:
        friend class PushClient;
        explicit Builder(PushClient& client) : mClient(client) {}
        PushClient& mClient;
    };

    explicit PushClient(PushClientOptions options = {});
    ~PushClient();
    PushClient(const PushClient&) = delete;
    PushClient& operator=(const PushClient&) = delete;

    // The application's calls.
    void SetRequiresUserPrivacyConsent(bool required);
    void ProvideUserConsent(bool granted);
    void SetLogLevel(PushLogLevel level) { mLogLevel = level; }
    // Raises std::invalid_argument for an app id that is empty, longer than 128 characters, or
    // not printable ASCII without spaces.
    Builder StartInit(std::string_view appId);
    void SetInFocusDisplaying(DisplayType type) { mInFocus = type; }
    void AddPermissionObserver(std::function<void(const PermissionStateChanges&)> observer);
    void AddSubscriptionObserver(std::function<void(const SubscriptionStateChanges&)> observer);
    void AddEmailSubscriptionObserver(std::function<void(const EmailSubscriptionStateChanges&)> observer);
    // Merges into the user's tags; an empty value deletes its key. Empty keys are skipped.
    void SendTags(const std::map<std::string, std::string>& tags);
    // Raises std::invalid_argument for text that is not one e-mail address.
    void SetEmail(std::string_view address);

    const std::map<std::string, std::string>& Tags() const { return mState.tags; }
    // Empty until the client is subscribed (after EndInit).
    const std::string& UserId() const { return mSubscription.userId; }
    PermissionStatus Permission() const { return mPermission; }
    // The notifications opened, oldest first (the latest PushState::kMaxOpened, across runs).
    const std::vector<OpenedRecord>& Opened() const { return mState.opened; }

    // The other side. A notification without an id gets one; its id is returned. Additional data
    // must be an object or null (std::invalid_argument otherwise).
    std::string Arrive(Notification notification);
    // Arrives `delaySeconds` after the time of the last Pump.
    std::string ScheduleIn(Notification notification, double delaySeconds);
    // Registers when the client is ready to, then delivers the scheduled notifications that are due
    // at `nowSeconds` (a steady clock). Nothing is allocated when nothing is due.
    void Pump(double nowSeconds);
    // The player opens a notification that was shown. False (and nothing recorded) for one that
    // was not shown, or was opened already.
    bool Open(std::string_view notificationId, std::string_view actionId = {});
    void ClickInAppMessage(InAppMessageAction action);
    void SetPermission(PermissionStatus status);

  private:
    struct Scheduled {
        double at;
        Notification notification;
    };

    bool Ready() const { return mEnded && (!mConsentRequired || mConsentGiven); }
    void WhenReady(std::function<void()> event);
    void BecomeReady();
    void Deliver(Notification notification);
    void Show(Notification& notification);
    void ChangeSubscription(SubscriptionState to);
    void Save();
    void Write(PushLogLevel level, const std::string& line) const;
    std::string NewNotificationId();

    std::filesystem::path mStateFile;
    std::unique_ptr<DesktopNotifier> mNotifier;
    PushState mState;
    PushLogLevel mLogLevel = PushLogLevel::Warning;
    DisplayType mInFocus = DisplayType::InAppAlert;
    PermissionStatus mPermission;
    bool mConsentRequired = false;
    bool mConsentGiven = false;
    bool mEnded = false;
    bool mRegistered = false;  // subscribed and delivering; what was held has been delivered
    std::string mAppId;
    ReceivedHandler mOnReceived;
    OpenedHandler mOnOpened;
    InAppClickedHandler mOnInAppClicked;
    std::vector<std::function<void(const PermissionStateChanges&)>> mPermissionObservers;
    std::vector<std::function<void(const SubscriptionStateChanges&)>> mSubscriptionObservers;
    std::vector<std::function<void(const EmailSubscriptionStateChanges&)>> mEmailObservers;
    SubscriptionState mSubscription;
    EmailSubscriptionState mEmail;
    std::vector<std::function<void()>> mHeld;
    std::vector<Scheduled> mScheduled;  // by time, then by order of scheduling
    std::vector<Notification> mShown;   // the latest kMaxShown, which can still be opened
    double mNow = 0;
    std::size_t mNextId = 1;
};

}  // namespace sdk::push
