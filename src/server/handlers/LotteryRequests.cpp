/*
 * Holds the shared steps of the lottery handlers: reading queries and body members, checking ids,
 * and writing a win as JSON. The readers and checks report a fault by throwing LotteryBadRequest
 * or LotteryRefusal, so they must run inside the callback given to LotteryAnswer, which catches
 * both.
 */
#include "server/handlers/LotteryRequests.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace lumbra::server {

ServiceReply LotteryAnswer(const std::function<ServiceReply()>& handle) {
    try {
        return handle();
    } catch (const LotteryBadRequest& error) {
        return ServiceReply::BadRequest(error.what());
    } catch (const LotteryRefusal& error) {
        return ServiceReply::Refused(error.what());
    }
}

std::string LotteryQuery(const ServiceRequest& request, const char* name) {
    std::optional<std::string> value = request.QueryValue(name);
    if (!value) {
        throw LotteryBadRequest(std::string("query key ") + name + " is missing");
    }
    return std::move(*value);
}

nlohmann::json LotteryObjectBody(const std::string& body) {
    // With exceptions turned off, bad JSON comes back as a discarded value. A parse_error would
    // pass through LotteryAnswer, which does not catch that type.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        throw LotteryBadRequest("body is not valid JSON");
    }
    if (!parsed.is_object()) {
        throw LotteryBadRequest("body must be a JSON object");
    }
    return parsed;
}

std::optional<std::string> LotteryString(const nlohmann::json& object, const char* name,
                                         std::size_t maxLength) {
    const auto found = object.find(name);
    // A missing member and an explicit null both read as no value, while an empty string is
    // returned as a value.
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw LotteryBadRequest(std::string("member \"") + name + "\" must be a string or null");
    }
    std::string text = found->get<std::string>();
    // size() counts bytes, so text with multi-byte UTF-8 characters reaches the limit with fewer
    // characters.
    if (text.size() > maxLength) {
        throw LotteryBadRequest(std::string("member \"") + name + "\" is longer than " +
                                std::to_string(maxLength) + " bytes");
    }
    return text;
}

std::string LotteryRequiredString(const nlohmann::json& object, const char* name, std::size_t maxLength) {
    std::optional<std::string> text = LotteryString(object, name, maxLength);
    if (!text || text->empty()) {
        throw LotteryBadRequest(std::string("member \"") + name + "\" is required");
    }
    return std::move(*text);
}

std::optional<int64_t> LotteryInteger(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    // The library keeps large positive integers as unsigned, and reading one above the signed
    // maximum as int64_t would change its value. So 9223372036854775807 passes and
    // 9223372036854775808 is refused; 1.0 is refused too, because it is stored as floating point.
    if (!found->is_number_integer() ||
        (found->is_number_unsigned() &&
         found->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
        throw LotteryBadRequest(std::string("member \"") + name + "\" must be a 64-bit integer");
    }
    return found->get<int64_t>();
}

void LotteryCheckApp(const std::string& appId, const ServiceContext& context) {
    if (appId != context.appId) {
        throw LotteryRefusal("unknown application id '" + appId + "'");
    }
}

void LotteryCheckAccount(const std::string& accountId, ServiceContext& context) {
    // An empty id is a malformed request and answers 400; a well-formed id the store does not know
    // is a refusal.
    if (accountId.empty()) {
        throw LotteryBadRequest("the account id is empty");
    }
    if (!context.store.AccountExists(accountId)) {
        throw LotteryRefusal("unknown account id '" + accountId + "'");
    }
}

int64_t LotteryActivityNumber(const std::string& text) {
    // Eighteen digits give at most 999999999999999999, which fits in int64_t, so stoll below
    // cannot overflow. Signs and spaces are refused, while leading zeros pass: "007" gives 7. The
    // unsigned char parameter keeps isdigit defined for bytes above 127.
    const bool digits =
        !text.empty() && text.size() <= 18 &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!digits) {
        throw LotteryRefusal("unknown lottery activity '" + text + "'");
    }
    return std::stoll(text);
}

std::string LotteryAvatarPath(std::size_t index) {
    return "avatar/" + std::to_string(index) + ".png";
}

nlohmann::ordered_json LotteryWinJson(const LotteryWin& win, const std::string& id,
                                      const std::string& baseUrl) {
    std::string headImage = win.headImage;
    // The prefix is seven characters long, so "avatar:12" leaves "12" and becomes baseUrl followed
    // by "avatar/12.png", with no separator added between them. Any other image text goes out
    // unchanged.
    if (headImage.starts_with("avatar:")) {
        headImage = baseUrl + LotteryAvatarPath(std::stoull(headImage.substr(7)));
    }
    nlohmann::ordered_json json;
    json["Id"] = id;
    json["AssetCode"] = win.assetCode;
    json["AssetValue"] = win.assetValue;
    json["Number"] = win.number;
    json["Name"] = win.name;
    json["HeadImage"] = headImage;
    json["BeginTime"] = win.beginMs;
    json["EndTime"] = win.endMs;
    return json;
}

}  // namespace lumbra::server
