#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace QuorexCloud {

struct Asset {
    std::string Code;
    std::int64_t Value = 0;
};

// One change of a balance.
struct UserAssetRecord {
    std::string FlowId;
    std::string UserId;
    std::string Code;
    std::int64_t ValueOfBefore = 0;
    std::int64_t Value = 0;  // the signed change
    std::string Source;
    std::string SourceId;
    std::int64_t Time = 0;
};

struct UserPeriodicAsset {
    std::string AccountId;
    std::string PeriodCode;
    std::int64_t StartTime = 0;
    std::int64_t EndTime = 0;
    std::string AssetCode;
    std::int64_t Income = 0;
    std::int64_t Consumption = 0;
    std::int64_t AssetDeltaValue = 0;
    bool IsPeriodEnded = false;
};

// The device's ledger of the player's balances. Every change is recorded with its source; the
// ledger is written whole on every change, and nothing in the system reads the records back, so
// only the latest kMaxRecords are kept: an unbounded list would make each write slower for ever.
class UserAsset {
  public:
    static constexpr std::size_t kMaxRecords = 200;
    using ChangeHandler =
        std::function<void(const std::string& code, std::int64_t newValue, std::int64_t oldValue)>;

    // Raised after an increase (value > 0) and after a reduction (value != 0). A handler's
    // exception reaches the caller of the change, which is applied by then.
    ChangeHandler AssetIncreased;
    ChangeHandler AssetReduced;

    std::string userId;
    std::vector<Asset> Assets;
    std::vector<UserPeriodicAsset> PeriodicAssets;
    std::vector<UserAssetRecord> Records;

    std::int64_t AddAsset(const std::string& code, std::int64_t value);
    std::int64_t AddAsset(const std::string& code, std::int64_t value, const std::string& source,
                          const std::string& sourceId);
    std::int64_t SubAsset(const std::string& code, std::int64_t value, const std::string& source,
                          const std::string& sourceId);

  private:
    // Applies `change` to the asset `code`, records it and answers the old balance.
    std::int64_t Apply(const std::string& code, std::int64_t change, const std::string& source,
                       const std::string& sourceId);
};

struct Behaviour {
    std::string Code;
    std::int64_t Value = 0;
};

// The player's behaviour counters.
struct UserBehaviour {
    UserAsset::ChangeHandler BehaviourChanged;
    std::string userId;
    std::vector<Behaviour> Behaviours;

    // Adds `value` to the counter `code` (a new counter starts at 0) and answers the new value;
    // a change that moves it raises BehaviourChanged, whose exception reaches the caller.
    std::int64_t AddBehaviour(const std::string& code, std::int64_t value);
};

void to_json(nlohmann::ordered_json& json, const Asset& value);
void from_json(const nlohmann::ordered_json& json, Asset& value);
void to_json(nlohmann::ordered_json& json, const UserAssetRecord& value);
void from_json(const nlohmann::ordered_json& json, UserAssetRecord& value);
void to_json(nlohmann::ordered_json& json, const UserPeriodicAsset& value);
void from_json(const nlohmann::ordered_json& json, UserPeriodicAsset& value);
// The stored form; the handlers are not part of it. Reading keeps the latest kMaxRecords records.
void to_json(nlohmann::ordered_json& json, const UserAsset& value);
void from_json(const nlohmann::ordered_json& json, UserAsset& value);
void to_json(nlohmann::ordered_json& json, const Behaviour& value);
void from_json(const nlohmann::ordered_json& json, Behaviour& value);
void to_json(nlohmann::ordered_json& json, const UserBehaviour& value);
void from_json(const nlohmann::ordered_json& json, UserBehaviour& value);

}  // namespace QuorexCloud
