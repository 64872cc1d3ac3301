/*
 * Reads an account's user info report, stores it and answers with the stored totals and profile.
 * The readers return a FieldError instead of throwing, and each caller passes the first one on, so
 * HandleUserInfo reaches the store only with a fully checked report. An unknown account is refused
 * before anything is written.
 */
#include <limits>

#include "server/handlers/Handlers.h"
#include "server/handlers/JsonFields.h"

namespace lumbra::server {
namespace {

constexpr size_t kMaxAssets = 1000;
constexpr size_t kMaxCodeLength = 64;

// An empty result means success. Assets are appended to the caller's list as they pass, so after
// an error that list may be partly filled and must be dropped, as ReadReport does by returning the
// error.
std::optional<FieldError> ReadAssets(const nlohmann::json& body, std::vector<StoredAsset>& assets) {
    const auto found = body.find("Assets");
    if (found == body.end() || found->is_null()) {
        return std::nullopt;
    }
    // The count is limited before any item is read; exactly kMaxAssets items are still accepted.
    if (!found->is_array() || found->size() > kMaxAssets) {
        return FieldError{"member \"Assets\" must be a list of at most " + std::to_string(kMaxAssets) +
                          " assets"};
    }
    for (size_t index = 0; index < found->size(); ++index) {
        const auto& item = (*found)[index];
        const std::string where = "Assets[" + std::to_string(index) + "]";
        if (!item.is_object()) {
            return FieldError{where + " is not a JSON object"};
        }
        auto code = OptionalString(item, "Code");
        auto value = OptionalInteger(item, "Value");
        // Errors must be ruled out before the std::get calls below, which throw if the variant
        // holds a FieldError.
        if (auto* error = std::get_if<FieldError>(&code)) {
            return FieldError{where + ": " + error->message};
        }
        if (auto* error = std::get_if<FieldError>(&value)) {
            return FieldError{where + ": " + error->message};
        }
        const auto& codeText = std::get<std::optional<std::string>>(code);
        if (!codeText || codeText->empty() || codeText->size() > kMaxCodeLength) {
            return FieldError{where +
                              ": member \"Code\" must be a non-empty string of at most 64 characters"};
        }
        // A missing value counts as 0. Codes are not compared with each other, so a repeated code
        // gives two entries in request order.
        assets.push_back(StoredAsset{*codeText, std::get<std::optional<int64_t>>(value).value_or(0)});
    }
    return std::nullopt;
}

// A list member kept as the JSON text it came as.
std::optional<FieldError> ReadList(const nlohmann::json& body, const char* name, std::string& json) {
    const auto found = body.find(name);
    // A missing or null list leaves the target string as the caller had it.
    if (found == body.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_array()) {
        return FieldError{std::string("member \"") + name + "\" must be a list"};
    }
    // The text is written anew from the parsed value, so its spacing and the order of object keys
    // can differ from the request. The elements themselves are not checked.
    json = found->dump();
    return std::nullopt;
}

// Builds the report in steps and returns at the first fault, so the client hears of one fault at a
// time. The account id is the only member that must be present.
std::variant<StoredUserInfo, FieldError> ReadReport(const nlohmann::json& body) {
    if (!body.is_object()) {
        return FieldError{"body must be a JSON object"};
    }
    StoredUserInfo report;
    auto accountId = OptionalString(body, "AccountId");
    auto appId = OptionalString(body, "AppId");
    auto invitation = OptionalString(body, "InvitationCode");
    // get_if gives null for a member that was read without error, so the loop finds the first
    // error in the listed order. Past it, the std::get calls on these three variants cannot throw.
    for (const auto* error : {std::get_if<FieldError>(&accountId), std::get_if<FieldError>(&appId),
                              std::get_if<FieldError>(&invitation)}) {
        if (error) {
            return *error;
        }
    }
    const auto& account = std::get<std::optional<std::string>>(accountId);
    if (!account || account->empty()) {
        return FieldError{"member \"AccountId\" is required"};
    }
    report.accountId = *account;
    report.appId = std::get<std::optional<std::string>>(appId);
    report.invitationCode = std::get<std::optional<std::string>>(invitation);
    auto online = OptionalInteger(body, "OnlineTimeIncreased");
    auto level = OptionalInteger(body, "Level");
    for (const auto* error : {std::get_if<FieldError>(&online), std::get_if<FieldError>(&level)}) {
        if (error) {
            return *error;
        }
    }
    report.onlineTimeIncreased = std::get<std::optional<int64_t>>(online).value_or(0);
    // Tested as a 64-bit value against the 32-bit maximum: 2147483647 passes and 2147483648 is
    // refused. Negative increases are refused, so a report cannot lower the online time.
    if (report.onlineTimeIncreased < 0 || report.onlineTimeIncreased > std::numeric_limits<int32_t>::max()) {
        return FieldError{"member \"OnlineTimeIncreased\" must be between 0 and 2147483647"};
    }
    // A missing level counts as 1, unlike the online time, which counts as 0. No range is applied
    // to it.
    report.level = std::get<std::optional<int64_t>>(level).value_or(1);
    const auto organic = body.find("IsOrganic");
    // When the member is missing or null, isOrganic keeps the value StoredUserInfo starts with.
    if (organic != body.end() && !organic->is_null()) {
        if (!organic->is_boolean()) {
            return FieldError{"member \"IsOrganic\" must be true or false"};
        }
        report.isOrganic = organic->get<bool>();
    }
    if (auto error = ReadAssets(body, report.assets)) {
        return *error;
    }
    // Each member name is paired with a pointer to the report field that receives its text, so
    // ReadList writes straight into the report.
    for (auto [name, target] :
         {std::pair{"Behaviours", &report.behavioursJson}, std::pair{"AbGroups", &report.abGroupsJson},
          std::pair{"PeriodicAssets", &report.periodicAssetsJson}}) {
        if (auto error = ReadList(body, name, *target)) {
            return *error;
        }
    }
    return report;
}

nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// Keeps the account's latest figures and answers the totals the service keeps for it.
ServiceReply HandleUserInfo(const ServiceRequest& request, ServiceContext& context) {
    auto parsed = ParseBody(request.body);
    if (auto* error = std::get_if<FieldError>(&parsed)) {
        return ServiceReply::BadRequest(error->message);
    }
    auto report = ReadReport(std::get<nlohmann::json>(parsed));
    if (auto* error = std::get_if<FieldError>(&report)) {
        return ServiceReply::BadRequest("user info: " + error->message);
    }
    const StoredUserInfo& info = std::get<StoredUserInfo>(report);
    if (!context.store.AccountExists(info.accountId)) {
        return ServiceReply::Refused("unknown account id " + info.accountId);
    }
    // Passed to StoreUserInfo, and answered afterwards as "IsNewLogin".
    bool isNewLogin = false;
    // The totals in the reply come from this returned record and not from the request, which
    // carries only the increase in online time.
    const StoredUserInfo stored = context.store.StoreUserInfo(info, context.nowMs, isNewLogin);
    // Name and head image are not part of the report; they are read from the account's profile.
    const BoundState profile = context.store.Profile(info.accountId);
    nlohmann::ordered_json data;
    data["IsNewLogin"] = isNewLogin;
    data["LoginDays"] = stored.loginDays;
    data["TotalOnlineTime"] = stored.totalOnlineTime;
    data["InvitedCode"] = nullptr;
    data["InvitationCode"] = TextOrNull(stored.invitationCode);
    // A profile without a name or image answers null, so both members are present in the reply.
    data["Name"] = TextOrNull(profile.name);
    data["HeadImage"] = TextOrNull(profile.headImageUrl);
    return ServiceReply::Ok(std::move(data));
}

}  // namespace lumbra::server
