#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumbra::server {

// What a bind request asks for; tokens are deliberately absent: the service has no use for them and
// keeping them would store secrets in the clear.
struct BindRequest {
    std::optional<std::string> accountId;
    std::string type;
    std::string userId;
    std::optional<std::string> appId;
    std::optional<std::string> userId2;
    std::optional<std::string> boundDevice;
    std::optional<std::string> deviceId;
    std::optional<std::string> userName;
    std::optional<std::string> userHeader;
    std::optional<std::string> userEmail;
};

struct BindResult {
    bool unknownAccount = false;
    std::string accountId;
    // Whether the account's install counts as organic (no paid attribution): the service's
    // verdict, fixed when the account was made.
    bool organic = false;
};

struct BoundState {
    bool accountKnown = false;
    bool bound = false;
    std::optional<std::string> name;
    std::optional<std::string> headImageUrl;
};

struct AssignedGroup {
    std::string name;
    std::string value;
    int64_t configTime = 0;
    int64_t time = 0;
};

struct StoredEvent {
    std::string id;
    std::optional<std::string> appId;
    std::optional<std::string> accountId;
    std::string eventName;
    std::string parametersJson;
    int64_t eventTime = 0;
    int64_t localTime = 0;
    int64_t receivedAt = 0;
};

struct StoredAsset {
    std::string code;
    int64_t value = 0;
};

// The latest user-info report of an account, and what the service added up from all of them.
struct StoredUserInfo {
    std::string accountId;
    std::optional<std::string> appId;
    bool isOrganic = true;
    int64_t level = 1;
    std::optional<std::string> invitationCode;
    std::vector<StoredAsset> assets;
    std::string behavioursJson = "[]";
    std::string abGroupsJson = "[]";
    std::string periodicAssetsJson = "[]";
    int64_t onlineTimeIncreased = 0;
    // Filled by the store.
    int64_t totalOnlineTime = 0;
    int64_t loginDays = 0;
    int64_t reports = 0;
    int64_t reportedAt = 0;
};

}  // namespace lumbra::server
