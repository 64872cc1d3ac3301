/*
 * Turns a JSON body into a BindRequest, has the store carry out the bind and answers the resulting
 * account id. All members are validated before the store is called, so a malformed request changes
 * nothing. A malformed body gets BadRequest, while a well-formed one naming an unknown account
 * gets Refused.
 */
#include "server/handlers/Handlers.h"
#include "server/handlers/JsonFields.h"

#include <array>

namespace lumbra::server {
namespace {

// Pairs a JSON member name with the BindRequest field it fills, so that one loop can read all the
// optional members. A further optional string needs only another table row.
struct StringField {
    const char* name;
    std::optional<std::string> BindRequest::*target;
};

constexpr std::array kOptionalFields = {
    StringField{"AccountId", &BindRequest::accountId},
    StringField{"AppId", &BindRequest::appId},
    StringField{"UserId2", &BindRequest::userId2},
    StringField{"BoundDevice", &BindRequest::boundDevice},
    StringField{"DeviceId", &BindRequest::deviceId},
    StringField{"UserName", &BindRequest::userName},
    StringField{"UserHeader", &BindRequest::userHeader},
    StringField{"UserEmail", &BindRequest::userEmail},
};

// Members the request may carry that the service reads only for their type.
constexpr std::array kCheckedOnly = {"Token", "RefreshToken", "OriginalMessage"};

}  // namespace

ServiceReply HandleBind(const ServiceRequest& request, ServiceContext& context) {
    auto parsed = ParseBody(request.body);
    if (auto* error = std::get_if<FieldError>(&parsed)) {
        return ServiceReply::BadRequest(error->message);
    }
    const auto& body = std::get<nlohmann::json>(parsed);
    // On a value that is not an object, find reports every member as absent, so an array would
    // otherwise be answered with a misleading complaint about a missing member.
    if (!body.is_object()) {
        return ServiceReply::BadRequest("body must be a JSON object");
    }
    BindRequest bind;
    for (const StringField& field : kOptionalFields) {
        auto value = OptionalString(body, field.name);
        if (auto* error = std::get_if<FieldError>(&value)) {
            return ServiceReply::BadRequest(error->message);
        }
        // An absent or null member leaves the field as an empty optional, while an empty string is
        // passed on as a present value.
        bind.*field.target = std::get<std::optional<std::string>>(value);
    }
    for (const char* name : kCheckedOnly) {
        if (auto value = OptionalString(body, name); std::holds_alternative<FieldError>(value)) {
            return ServiceReply::BadRequest(std::get<FieldError>(value).message);
        }
    }
    // OptionalString accepts absence and null, so the requirement is enforced here. A "Type" of 5
    // fails as not being a string; null, "" or no "Type" at all fails as required.
    for (auto [name, target] : {std::pair{"Type", &bind.type}, std::pair{"UserId", &bind.userId}}) {
        auto value = OptionalString(body, name);
        if (auto* error = std::get_if<FieldError>(&value)) {
            return ServiceReply::BadRequest(error->message);
        }
        const auto& text = std::get<std::optional<std::string>>(value);
        if (!text || text->empty()) {
            return ServiceReply::BadRequest(std::string("member \"") + name + "\" is required");
        }
        *target = *text;
    }

    const BindResult result = context.store.Bind(bind, context.nowMs);
    // Only the store can tell whether the account exists, so this refusal comes after the call.
    if (result.unknownAccount) {
        return ServiceReply::Refused("unknown account id " + result.accountId);
    }
    nlohmann::ordered_json data;
    data["AccountId"] = result.accountId;
    // Beyond the client's record, which ignores it: where this service's attribution verdict for
    // the account can be read.
    data["IsOrganic"] = result.organic;
    return ServiceReply::Ok(std::move(data));
}

}  // namespace lumbra::server
