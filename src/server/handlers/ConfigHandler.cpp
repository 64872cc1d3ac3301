/*
 * Answers the stored configuration of the one application this service serves, optionally with an
 * account's A/B groups laid over the shared ones. The overlay changes only the copy parsed for
 * this request. Query keys are checked before the store is read.
 */
#include "server/handlers/Handlers.h"

#include <nlohmann/json.hpp>

namespace lumbra::server {
namespace {

// Builds a group in the form used in the configuration's "AbGroups" list, so that assigned and
// shared groups can stand side by side.
nlohmann::ordered_json GroupJson(const AssignedGroup& group) {
    nlohmann::ordered_json json;
    json["Name"] = group.name;
    json["Value"] = group.value;
    json["AbGroupConfigTime"] = group.configTime;
    json["Time"] = group.time;
    return json;
}

// The configuration's own groups hold for everyone; an account's assignment replaces one of the
// same name.
void OverlayAccountGroups(nlohmann::ordered_json& config, const std::vector<AssignedGroup>& assigned) {
    // The result is built in a separate array because the loop is still reading the old one. A
    // missing "AbGroups" becomes null, which iterates as empty, so the assigned groups alone
    // remain.
    nlohmann::ordered_json merged = nlohmann::ordered_json::array();
    for (const auto& group : config["AbGroups"]) {
        // The type and key tests must come first, since reading a missing key from a const JSON
        // value is undefined. Entries without a name cannot be matched and are kept.
        const bool replaced = group.is_object() && group.contains("Name") &&
                              std::any_of(assigned.begin(), assigned.end(), [&group](const AssignedGroup& a) {
                                  return group["Name"] == a.name;
                              });
        if (!replaced) {
            merged.push_back(group);
        }
    }
    // Replacements go to the end instead of taking the old position: shared A=1, B=2 with A=3
    // assigned gives B=2, A=3.
    for (const AssignedGroup& group : assigned) {
        merged.push_back(GroupJson(group));
    }
    config["AbGroups"] = std::move(merged);
}

}  // namespace

// The client names only its application (and the groups it holds); an "accountId" key, which clients
// may add, asks for that account's own A/B assignment as well.
ServiceReply HandleConfig(const ServiceRequest& request, ServiceContext& context) {
    const auto appId = request.QueryValue("appId");
    if (!appId || appId->empty()) {
        return ServiceReply::BadRequest("query key appId is missing");
    }
    if (*appId != context.appId) {
        return ServiceReply::Refused("unknown application id " + *appId);
    }
    // The groups are checked for form only and do not influence the answer. With exceptions turned
    // off, bad JSON yields a discarded value to test for.
    if (const auto groups = request.QueryValue("abGroups")) {
        const auto parsed = nlohmann::json::parse(*groups, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_array()) {
            return ServiceReply::BadRequest("query key abGroups must hold a JSON array");
        }
    }
    const auto stored = context.store.Configuration(context.appId);
    if (!stored) {
        return ServiceReply::Refused("no configuration for application " + context.appId);
    }
    auto config = nlohmann::ordered_json::parse(*stored);
    // An empty accountId counts as absent and gets the shared configuration, whereas an unknown
    // one is refused.
    if (const auto accountId = request.QueryValue("accountId"); accountId && !accountId->empty()) {
        if (!context.store.AccountExists(*accountId)) {
            return ServiceReply::Refused("unknown account id " + *accountId);
        }
        OverlayAccountGroups(config, context.groups.Assign(context.store, *accountId,
                                                           config["AbGroupConfigurations"], context.nowMs));
    }
    return ServiceReply::Ok(std::move(config));
}

}  // namespace lumbra::server
