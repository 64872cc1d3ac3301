/*
 * Keeps a user's asset balances with a capped list of change records, and a separate set of
 * behaviour counters, and converts both to and from JSON. Balance changes go through Apply, which
 * writes the record and the new balance together; AddAsset and SubAsset then notify their
 * handlers. Handlers run after the new value is stored, so a handler that reads the balance sees
 * the change.
 */
#include "logevents/assets/UserAsset.h"

#include <algorithm>
#include <limits>

#include "engine/crypto/Uuid.h"

namespace QuorexCloud {
namespace {

using Json = nlohmann::ordered_json;

// Members absent or null keep their defaults; one of the wrong type fails the whole read.
template <class T>
void ReadMember(const Json& json, const char* name, T& target) {
    const auto found = json.find(name);
    if (found != json.end() && !found->is_null()) {
        found->get_to(target);
    }
}

// Records are appended, so the oldest stand at the front and are the ones dropped: one record over
// the limit removes just the first.
void KeepLatestRecords(std::vector<UserAssetRecord>& records) {
    if (records.size() > UserAsset::kMaxRecords) {
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(records.size() - UserAsset::kMaxRecords));
    }
}

}  // namespace

std::int64_t UserAsset::AddAsset(const std::string& code, std::int64_t value) {
    return AddAsset(code, value, "", "");
}

std::int64_t UserAsset::AddAsset(const std::string& code, std::int64_t value, const std::string& source,
                                 const std::string& sourceId) {
    const std::int64_t old = Apply(code, value, source, sourceId);
    const std::int64_t now = old + value;
    // A change of zero or less is still recorded by Apply but does not count as an increase. The
    // handler is optional and is tested before the call.
    if (value > 0 && AssetIncreased) {
        AssetIncreased(code, now, old);
    }
    return now;
}

std::int64_t UserAsset::SubAsset(const std::string& code, std::int64_t value, const std::string& source,
                                 const std::string& sourceId) {
    // The amount is passed as a positive number and recorded as a negative change: taking 30 from
    // 100 stores 100 and -30 and returns 70. Nothing here stops the balance from going below zero.
    const std::int64_t old = Apply(code, -value, source, sourceId);
    const std::int64_t now = old - value;
    if (value != 0 && AssetReduced) {
        AssetReduced(code, now, old);
    }
    return now;
}

// The single place where a balance changes. It returns the balance from before the change, from
// which the callers work out the new one for their handler and their result.
std::int64_t UserAsset::Apply(const std::string& code, std::int64_t change, const std::string& source,
                              const std::string& sourceId) {
    auto asset =
        std::find_if(Assets.begin(), Assets.end(), [&](const Asset& held) { return held.Code == code; });
    if (asset == Assets.end()) {
        // An unknown code starts at zero, so the first change to an asset needs no setup. The
        // iterator is taken again because push_back may have moved the elements.
        Assets.push_back(Asset{code, 0});
        asset = Assets.end() - 1;
    }
    const std::int64_t old = asset->Value;
    // The record holds the balance before the change and the signed change, so their sum is the
    // balance afterwards. It has to be built before the balance is overwritten below.
    Records.push_back(UserAssetRecord{engine::NewUuidV4(), userId, code, old, change, source, sourceId, 0});
    KeepLatestRecords(Records);
    asset->Value = old + change;
    return old;
}

// Adds to a counter, opening it at zero on first use, and returns the stored sum, which may be
// less than old + value when the range ends.
std::int64_t UserBehaviour::AddBehaviour(const std::string& code, std::int64_t value) {
    auto behaviour = std::find_if(Behaviours.begin(), Behaviours.end(),
                                  [&](const Behaviour& held) { return held.Code == code; });
    if (behaviour == Behaviours.end()) {
        Behaviours.push_back(Behaviour{code, 0});
        behaviour = Behaviours.end() - 1;
    }
    const std::int64_t old = behaviour->Value;
    // A stored counter is outside input: one near the end of the range stops there instead of
    // wrapping.
    std::int64_t sum = 0;
    if (__builtin_add_overflow(old, value, &sum)) {
        sum = value > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    behaviour->Value = sum;
    // A counter already at its bound does not move, and neither does one given zero, so no change
    // is reported for them.
    if (sum != old && BehaviourChanged) {
        BehaviourChanged(code, behaviour->Value, old);
    }
    return sum;
}

// The JSON library finds these conversion functions through the namespace of their types, so they
// must stay in this one. The key strings are the stored format: renaming one here or in the
// matching from_json makes existing data read back as defaults.
void to_json(Json& json, const Asset& value) {
    json = Json{{"Code", value.Code}, {"Value", value.Value}};
}

void from_json(const Json& json, Asset& value) {
    ReadMember(json, "Code", value.Code);
    ReadMember(json, "Value", value.Value);
}

void to_json(Json& json, const UserAssetRecord& value) {
    json = Json{{"FlowId", value.FlowId},     {"UserId", value.UserId},
                {"Code", value.Code},         {"ValueOfBefore", value.ValueOfBefore},
                {"Value", value.Value},       {"Source", value.Source},
                {"SourceId", value.SourceId}, {"Time", value.Time}};
}

void from_json(const Json& json, UserAssetRecord& value) {
    ReadMember(json, "FlowId", value.FlowId);
    ReadMember(json, "UserId", value.UserId);
    ReadMember(json, "Code", value.Code);
    ReadMember(json, "ValueOfBefore", value.ValueOfBefore);
    ReadMember(json, "Value", value.Value);
    ReadMember(json, "Source", value.Source);
    ReadMember(json, "SourceId", value.SourceId);
    ReadMember(json, "Time", value.Time);
}

// Both the times and IsPeriodEnded are written, so a period that was ended stays ended after a
// reload.
void to_json(Json& json, const UserPeriodicAsset& value) {
    json = Json{{"AccountId", value.AccountId},        {"PeriodCode", value.PeriodCode},
                {"StartTime", value.StartTime},        {"EndTime", value.EndTime},
                {"AssetCode", value.AssetCode},        {"Income", value.Income},
                {"Consumption", value.Consumption},    {"AssetDeltaValue", value.AssetDeltaValue},
                {"IsPeriodEnded", value.IsPeriodEnded}};
}

void from_json(const Json& json, UserPeriodicAsset& value) {
    ReadMember(json, "AccountId", value.AccountId);
    ReadMember(json, "PeriodCode", value.PeriodCode);
    ReadMember(json, "StartTime", value.StartTime);
    ReadMember(json, "EndTime", value.EndTime);
    ReadMember(json, "AssetCode", value.AssetCode);
    ReadMember(json, "Income", value.Income);
    ReadMember(json, "Consumption", value.Consumption);
    ReadMember(json, "AssetDeltaValue", value.AssetDeltaValue);
    ReadMember(json, "IsPeriodEnded", value.IsPeriodEnded);
}

// The key is "userId" here but "UserId" in each record. Keys are case-sensitive, so the two
// spellings must stay as they are. The handlers are not part of the stored data.
void to_json(Json& json, const UserAsset& value) {
    json = Json{{"userId", value.userId},
                {"Assets", value.Assets},
                {"PeriodicAssets", value.PeriodicAssets},
                {"Records", value.Records}};
}

void from_json(const Json& json, UserAsset& value) {
    ReadMember(json, "userId", value.userId);
    ReadMember(json, "Assets", value.Assets);
    ReadMember(json, "PeriodicAssets", value.PeriodicAssets);
    ReadMember(json, "Records", value.Records);
    // Stored data may hold more records than the limit, so the list is trimmed on reading too and
    // not only at the next change.
    KeepLatestRecords(value.Records);
}

void to_json(Json& json, const Behaviour& value) {
    json = Json{{"Code", value.Code}, {"Value", value.Value}};
}

void from_json(const Json& json, Behaviour& value) {
    ReadMember(json, "Code", value.Code);
    ReadMember(json, "Value", value.Value);
}

void to_json(Json& json, const UserBehaviour& value) {
    json = Json{{"userId", value.userId}, {"Behaviours", value.Behaviours}};
}

// Only these two members are filled, so a BehaviourChanged handler already set on the target stays
// in place.
void from_json(const Json& json, UserBehaviour& value) {
    ReadMember(json, "userId", value.userId);
    ReadMember(json, "Behaviours", value.Behaviours);
}

}  // namespace QuorexCloud
