/*
 * Replaces win ids in a recorded reply: the URL's path picks the reply, its JSON is parsed, each
 * string "Id" goes through one token map, and the result is serialised again.
 */
#include "game/replay/ClaimTokenMask.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace lumbra {
namespace {

constexpr std::string_view kWinsPath = "/lottery/userWin";

bool AsksForWins(std::string_view url) {
    const std::string_view path = url.substr(0, url.find('?'));
    // Only the end of the path is compared, so a host or prefix in front of it does not matter.
    return path.size() >= kWinsPath.size() && path.substr(path.size() - kWinsPath.size()) == kWinsPath;
}

}  // namespace

std::string ClaimTokenMask::Masked(std::string_view url, std::string body) {
    if (!AsksForWins(url)) {
        return body;
    }
    // With exceptions off, a body that does not parse comes back discarded and is returned
    // untouched below.
    nlohmann::ordered_json reply = nlohmann::ordered_json::parse(body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("Data") || !reply["Data"].is_array()) {
        return body;
    }
    for (nlohmann::ordered_json& win : reply["Data"]) {
        if (win.is_object() && win.contains("Id") && win["Id"].is_string()) {
            win["Id"] = StandInFor(win["Id"].get<std::string>());
        }
    }
    return reply.dump();
}

std::string ClaimTokenMask::StandInFor(const std::string& token) {
    const auto [found, added] = mStandIns.try_emplace(token);
    if (added) {
        // The token's own form, 32 hex digits, so nothing that reads it can tell.
        char text[33];
        // The new entry is already in the map, so size() counts from 1: the third token becomes 3,
        // padded with zeros to 32 digits.
        std::snprintf(text, sizeof text, "%032zx", mStandIns.size());
        found->second = text;
    }
    return found->second;
}

}  // namespace lumbra
