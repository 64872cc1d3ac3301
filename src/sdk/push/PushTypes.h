#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace sdk::push {

// How much the push SDK itself writes to the engine log.
enum class PushLogLevel { None, Error, Warning, Info, Debug };

// How a notification that arrives while the application is in front is shown.
enum class DisplayType { None, InAppAlert, Notification };

enum class PermissionStatus { NotDetermined, Denied, Authorized };

std::string_view PermissionStatusName(PermissionStatus status);
std::string_view DisplayTypeName(DisplayType type);

struct Notification {
    std::string id;  // given by the push server; empty for the client to give one
    std::string title;
    std::string body;
    nlohmann::json additionalData;                // an object, or null when there is none
    DisplayType displayType = DisplayType::None;  // how it was shown (set on arrival)
};

struct NotificationOpenedResult {
    Notification notification;
    std::string actionId;  // the button pressed; empty for the notification itself
};

struct InAppMessageAction {
    std::string clickName;
    std::string clickUrl;
};

struct PermissionStateChanges {
    PermissionStatus from = PermissionStatus::NotDetermined;
    PermissionStatus to = PermissionStatus::NotDetermined;
};

struct SubscriptionState {
    std::string userId;
    bool subscribed = false;
};
struct SubscriptionStateChanges {
    SubscriptionState from;
    SubscriptionState to;
};

struct EmailSubscriptionState {
    std::string emailUserId;
    std::string emailAddress;
};
struct EmailSubscriptionStateChanges {
    EmailSubscriptionState from;
    EmailSubscriptionState to;
};

// An opened notification as the client keeps it.
struct OpenedRecord {
    std::string id;
    std::string title;
    std::string actionId;
    bool operator==(const OpenedRecord&) const = default;
};

}  // namespace sdk::push
