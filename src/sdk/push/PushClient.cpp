/*
 * Takes notifications from arrival to opening and tells the application through its handlers and
 * observers. StartInit hands out a Builder that writes handlers straight into the client, and
 * EndInit sets a flag that Pump acts on by registering, once consent allows. Until then WhenReady
 * holds events as closures; BecomeReady replays them, and later ones run at once. Notifications
 * enter through Arrive, called directly or by Pump for those due, pass through Show and wait in
 * mShown for Open. User id, tags and opened records live in mState, which Save writes out after a
 * change.
 */
#include "sdk/push/PushClient.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"
#include "engine/crypto/Uuid.h"
#include "sdk/push/PushPrivacy.h"

namespace sdk::push {
namespace {

// Limits in characters for app and notification ids and e-mail addresses, and in entries for
// mShown and mHeld, where the oldest entry gives way to a new one.
constexpr std::size_t kMaxPushId = 128;
constexpr std::size_t kMaxShown = 50;
constexpr std::size_t kMaxHeld = 200;
constexpr std::size_t kMaxEmail = 254;

// Bytes outside ASCII fail whether char is signed (negative, so below the space) or unsigned
// (above "~"). all_of is true for empty text, hence the separate test for it.
void RequirePrintableId(std::string_view what, std::string_view id) {
    const bool printable = std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c <= '~'; });
    if (id.empty() || id.size() > kMaxPushId || !printable) {
        throw std::invalid_argument("push client: the " + std::string(what) + " must be 1 to " +
                                    std::to_string(kMaxPushId) +
                                    " printable ASCII characters without spaces");
    }
}

// A shape check, not a full parse: "a@b" passes, "@b", "a@" and "a@b@c" do not. The cast to
// unsigned lets bytes above 0x7f through, which a signed char would turn negative and reject.
bool IsEmailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    const bool plain = std::all_of(address.begin(), address.end(),
                                   [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
    return plain && address.size() <= kMaxEmail && at != 0 && at != std::string_view::npos &&
           at + 1 < address.size() && address.find('@', at + 1) == std::string_view::npos;
}

engine::LogLevel EngineLevel(PushLogLevel level) {
    switch (level) {
        case PushLogLevel::Error:
            return engine::LogLevel::Error;
        case PushLogLevel::Warning:
            return engine::LogLevel::Warning;
        case PushLogLevel::Info:
            return engine::LogLevel::Info;
        // Takes in Debug and also None, which has no engine level of its own.
        default:
            return engine::LogLevel::Debug;
    }
}

}  // namespace

std::string_view PermissionStatusName(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::NotDetermined:
            return "NotDetermined";
        case PermissionStatus::Denied:
            return "Denied";
        case PermissionStatus::Authorized:
            return "Authorized";
    }
    // Reached by a value outside the enumerators. The switch has no default, so compilers can warn
    // when a new enumerator is not handled.
    return "Unknown";
}

std::string_view DisplayTypeName(DisplayType type) {
    switch (type) {
        case DisplayType::None:
            return "None";
        case DisplayType::InAppAlert:
            return "InAppAlert";
        case DisplayType::Notification:
            return "Notification";
    }
    return "Unknown";
}

PushClient::Builder& PushClient::Builder::HandleNotificationReceived(ReceivedHandler handler) {
    mClient.mOnReceived = std::move(handler);
    return *this;
}

PushClient::Builder& PushClient::Builder::HandleNotificationOpened(OpenedHandler handler) {
    mClient.mOnOpened = std::move(handler);
    return *this;
}

PushClient::Builder& PushClient::Builder::HandleInAppMessageClicked(InAppClickedHandler handler) {
    mClient.mOnInAppClicked = std::move(handler);
    return *this;
}

// Does not register by itself: the flag makes Ready() true, if consent allows, and the next Pump
// does the rest. This leaves the application time to add observers first.
void PushClient::Builder::EndInit() {
    mClient.mEnded = true;
}

PushClient::PushClient(PushClientOptions options)
    : mNotifier(std::move(options.notifier)), mPermission(options.permission) {
    // Without a data folder mStateFile stays empty, which is what Save checks before writing.
    if (!options.dataDir.empty()) {
        mStateFile = options.dataDir / "push" / "state.json";
        mState = LoadPushState(mStateFile);
    }
    if (!mNotifier) {
        mNotifier = MakeDesktopNotifier();
    }
}

PushClient::~PushClient() = default;

// Consent is weighed by Ready() when Pump decides whether to register, so it may be set before or
// after EndInit.
void PushClient::SetRequiresUserPrivacyConsent(bool required) {
    mConsentRequired = required;
}

void PushClient::ProvideUserConsent(bool granted) {
    mConsentGiven = granted;
}

// The id is checked before anything is stored, so a refused one leaves the client unchanged. The
// Builder refers to this client and must not outlive it.
PushClient::Builder PushClient::StartInit(std::string_view appId) {
    RequirePrintableId("app id", appId);
    mAppId = std::string(appId);
    Write(PushLogLevel::Info, "started for app " + mAppId);
    return Builder(*this);
}

void PushClient::AddPermissionObserver(std::function<void(const PermissionStateChanges&)> observer) {
    mPermissionObservers.push_back(std::move(observer));
}

void PushClient::AddSubscriptionObserver(std::function<void(const SubscriptionStateChanges&)> observer) {
    mSubscriptionObservers.push_back(std::move(observer));
}

void PushClient::AddEmailSubscriptionObserver(
    std::function<void(const EmailSubscriptionStateChanges&)> observer) {
    mEmailObservers.push_back(std::move(observer));
}

// Held tags {a:1, b:2} and sent {a:"", c:3} leave {b:2, c:3}. The state is saved once, after the
// whole map is merged.
void PushClient::SendTags(const std::map<std::string, std::string>& tags) {
    for (const auto& [key, value] : tags) {
        if (key.empty()) {
            continue;
        }
        if (value.empty()) {
            mState.tags.erase(key);
        } else {
            mState.tags[key] = value;
        }
    }
    Save();
    Write(PushLogLevel::Debug, "tags sent: " + std::to_string(mState.tags.size()) + " held");
}

void PushClient::SetEmail(std::string_view address) {
    if (!IsEmailAddress(address)) {
        throw std::invalid_argument("push client: the e-mail address " + MaskEmail(address) +
                                    " is not one address (one \"@\", no spaces, at most 254 characters)");
    }
    // A later address keeps the e-mail user id made for the first one, so observers see the same
    // user with a changed address. mEmail is not part of the stored state.
    EmailSubscriptionState to{mEmail.emailUserId.empty() ? engine::NewUuidV4() : mEmail.emailUserId,
                              std::string(address)};
    EmailSubscriptionStateChanges changes{mEmail, to};
    mEmail = std::move(to);
    Write(PushLogLevel::Info, "e-mail set to " + MaskEmail(address));
    // The changes are captured by value: the event may run much later, when mEmail already holds a
    // newer address.
    WhenReady([this, changes] {
        for (const auto& observer : mEmailObservers) {
            observer(changes);
        }
    });
}

std::string PushClient::Arrive(Notification notification) {
    if (notification.id.empty()) {
        notification.id = NewNotificationId();
    }
    RequirePrintableId("notification id", notification.id);
    if (!notification.additionalData.is_null() && !notification.additionalData.is_object()) {
        throw std::invalid_argument("push client: the additional data of notification " + notification.id +
                                    " is not a JSON object");
    }
    // Copied first, because the notification is moved away before the id is returned.
    std::string id = notification.id;
    if (mRegistered) {
        Deliver(std::move(notification));
        return id;
    }
    // Before the application has started its handlers the system shows the notification itself;
    // the application hears of it once it is ready.
    notification.displayType = DisplayType::Notification;
    // Show comes before the capture, so the handler later sees the display type that really took
    // effect, None when showing failed.
    Show(notification);
    WhenReady([this, notification] {
        if (mOnReceived) {
            mOnReceived(notification);
        }
    });
    return id;
}

std::string PushClient::ScheduleIn(Notification notification, double delaySeconds) {
    // NaN and infinity are refused as well as negatives: NaN has no place in a list sorted by
    // time, and an infinite time would never come due.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) {
        throw std::invalid_argument(
            "push client: a notification's delay must be a finite number of seconds >= 0");
    }
    // The id is given now, not on arrival, so the caller can use it while the notification still
    // waits.
    if (notification.id.empty()) {
        notification.id = NewNotificationId();
    }
    RequirePrintableId("notification id", notification.id);
    std::string id = notification.id;
    const double at = mNow + delaySeconds;
    // upper_bound finds the place after entries of equal time, so two notifications due at 15
    // arrive in the order they were scheduled.
    const auto place =
        std::upper_bound(mScheduled.begin(), mScheduled.end(), at,
                         [](double time, const Scheduled& scheduled) { return time < scheduled.at; });
    mScheduled.insert(place, Scheduled{at, std::move(notification)});
    return id;
}

void PushClient::Pump(double nowSeconds) {
    // Time never runs backwards here: Pump(12) followed by Pump(10) leaves mNow at 12.
    mNow = std::max(mNow, nowSeconds);
    // Registration precedes the due notifications, so those go through Deliver with the in-focus
    // setting instead of being held.
    if (Ready() && !mRegistered) {
        BecomeReady();
    }
    // With the last Pump at 10 and a delay of 5, the entry is due at 15 and Pump(15) delivers it.
    // The entry leaves the list before Arrive, because a handler may schedule more and change the
    // vector; one scheduled with delay 0 is delivered in this same loop.
    while (!mScheduled.empty() && mScheduled.front().at <= mNow) {
        Notification due = std::move(mScheduled.front().notification);
        mScheduled.erase(mScheduled.begin());
        Arrive(std::move(due));
    }
}

bool PushClient::Open(std::string_view notificationId, std::string_view actionId) {
    // mShown runs from oldest to newest, so of two entries with the same id the older is opened
    // first.
    const auto shown = std::find_if(mShown.begin(), mShown.end(), [&](const Notification& notification) {
        return notification.id == notificationId;
    });
    if (shown == mShown.end()) {
        Write(PushLogLevel::Warning, "no shown notification " + std::string(notificationId) + " to open");
        return false;
    }
    // Moved out and erased, which is why a second Open of the same notification returns false.
    NotificationOpenedResult result{std::move(*shown), std::string(actionId)};
    mShown.erase(shown);
    mState.opened.push_back(OpenedRecord{result.notification.id, result.notification.title, result.actionId});
    // One record is added per call, so removing one is enough: the 101st pushes out the first.
    if (mState.opened.size() > PushState::kMaxOpened) {
        mState.opened.erase(mState.opened.begin());
    }
    // Saved before the handler runs, so the opening is on record even if the event is held until
    // registration.
    Save();
    WhenReady([this, result] {
        if (mOnOpened) {
            mOnOpened(result);
        }
    });
    return true;
}

void PushClient::ClickInAppMessage(InAppMessageAction action) {
    WhenReady([this, action] {
        if (mOnInAppClicked) {
            mOnInAppClicked(action);
        }
    });
}

void PushClient::SetPermission(PermissionStatus status) {
    if (status == mPermission) {
        return;
    }
    // Built before mPermission is overwritten, since it needs the old value.
    const PermissionStateChanges changes{mPermission, status};
    mPermission = status;
    WhenReady([this, changes] {
        for (const auto& observer : mPermissionObservers) {
            observer(changes);
        }
    });
    // Before registration the subscription is left alone; BecomeReady works it out from the
    // permission held then. Statuses other than Authorized mean not subscribed.
    if (mRegistered) {
        ChangeSubscription({mSubscription.userId, status == PermissionStatus::Authorized});
    }
}

// Runs the event at once when registered, else keeps it for BecomeReady. Held events must own
// their data, so callers capture by value.
void PushClient::WhenReady(std::function<void()> event) {
    if (mRegistered) {
        event();
        return;
    }
    if (mHeld.size() >= kMaxHeld) {
        Write(PushLogLevel::Warning, "too many events before the start; the oldest is dropped");
        mHeld.erase(mHeld.begin());
    }
    mHeld.push_back(std::move(event));
}

void PushClient::BecomeReady() {
    // Set first, so that events raised from the callbacks below run directly instead of going into
    // mHeld, which is replayed just once.
    mRegistered = true;
    // An id loaded from the state file is kept, so the user stays the same between runs.
    if (mState.userId.empty()) {
        mState.userId = engine::NewUuidV4();
        Save();
    }
    // Observers hear of the subscription before the held events run.
    ChangeSubscription({mState.userId, mPermission == PermissionStatus::Authorized});
    Write(PushLogLevel::Info, "subscribed as " + MaskUserId(mState.userId));
    // Replayed from a local list, with mHeld emptied explicitly because a moved-from vector has no
    // promised content.
    std::vector<std::function<void()>> held = std::move(mHeld);
    mHeld.clear();
    for (const auto& event : held) {
        event();
    }
}

void PushClient::Deliver(Notification notification) {
    // A running application is in front: its in-focus setting decides how the notification shows.
    notification.displayType = mInFocus;
    // Show may set the display type to None. The handler is called either way, so a notification
    // that was not shown still reaches the application.
    Show(notification);
    if (mOnReceived) {
        mOnReceived(notification);
    }
}

// Changes the caller's notification to say how it was really shown. Those not shown stay out of
// mShown and so cannot be opened.
void PushClient::Show(Notification& notification) {
    bool shown = false;
    if (notification.displayType == DisplayType::Notification) {
        shown = mNotifier->Show(notification);
    } else if (notification.displayType == DisplayType::InAppAlert) {
        Write(PushLogLevel::Info, "in-app alert for notification " + notification.id);
        shown = true;
    }
    if (!shown) {
        notification.displayType = DisplayType::None;
        return;
    }
    if (mShown.size() >= kMaxShown) {
        mShown.erase(mShown.begin());
    }
    mShown.push_back(notification);
}

// Observers are told of real changes alone: setting the same user id and flag again is silent.
void PushClient::ChangeSubscription(SubscriptionState to) {
    if (to.userId == mSubscription.userId && to.subscribed == mSubscription.subscribed) {
        return;
    }
    const SubscriptionStateChanges changes{mSubscription, to};
    mSubscription = std::move(to);
    for (const auto& observer : mSubscriptionObservers) {
        observer(changes);
    }
}

void PushClient::Save() {
    if (!mStateFile.empty()) {
        SavePushState(mStateFile, mState);
    }
}

void PushClient::Write(PushLogLevel level, const std::string& line) const {
    // Relies on the enumerators running from None to Debug: at the default Warning, Error and
    // Warning pass while Info and Debug are dropped.
    if (mLogLevel == PushLogLevel::None || static_cast<int>(level) > static_cast<int>(mLogLevel)) {
        return;
    }
    engine::Log::Write(EngineLevel(level), "[Push] " + line);
}

// Counts from 1 in each client, giving "local-1", "local-2" and so on, a form RequirePrintableId
// accepts.
std::string PushClient::NewNotificationId() {
    return "local-" + std::to_string(mNextId++);
}

}  // namespace sdk::push
