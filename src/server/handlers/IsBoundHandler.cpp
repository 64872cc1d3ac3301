/*
 * Tells whether an account is bound to the third party named in the query, with the name and
 * picture held for that binding. Both keys must be present and not empty before the store is
 * asked.
 */
#include "server/handlers/Handlers.h"

namespace lumbra::server {

ServiceReply HandleIsBound(const ServiceRequest& request, ServiceContext& context) {
    const auto accountId = request.QueryValue("accountId");
    const auto type = request.QueryValue("thirdParty");
    if (!accountId || accountId->empty()) {
        return ServiceReply::BadRequest("query key accountId is missing");
    }
    if (!type || type->empty()) {
        return ServiceReply::BadRequest("query key thirdParty is missing");
    }
    const BoundState state = context.store.IsBound(*accountId, *type);
    // An unknown account is refused, while a known account without a binding gets a normal answer
    // with "IsBound" false.
    if (!state.accountKnown) {
        return ServiceReply::Refused("unknown account id " + *accountId);
    }
    nlohmann::ordered_json data;
    data["IsBound"] = state.bound;
    // Both arms are wrapped as JSON so that they share a type; the member is present even without
    // a value, as null.
    data["Name"] = state.name ? nlohmann::ordered_json(*state.name) : nlohmann::ordered_json(nullptr);
    data["HeadImageUrl"] =
        state.headImageUrl ? nlohmann::ordered_json(*state.headImageUrl) : nlohmann::ordered_json(nullptr);
    return ServiceReply::Ok(std::move(data));
}

}  // namespace lumbra::server
