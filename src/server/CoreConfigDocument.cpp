/*
 * Turns configuration text into a JSON object with a fixed set of members in a fixed order.
 * LoadCoreConfigFile reads a file and hands its text to ParseCoreConfig, which rejects unknown
 * members, then rebuilds the object from the kMembers table, and finally reconciles AppId with the
 * service's id. The table drives all of this: it decides which names are accepted, which type each
 * must have, what an absent one becomes and where it lands in the output. Problems found on the
 * way are reported as ConfigError.
 */
#include "server/CoreConfigDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumbra::server {
namespace {

enum class Kind { Integer, String, List, StringList };

struct Member {
    const char* name;
    Kind kind;
};

// The order here is the order of the output, and a name missing here is refused as unknown, so a
// new member has to be added at its proper position.
constexpr std::array kMembers = {
    Member{"Id", Kind::Integer},
    Member{"AppId", Kind::Integer},
    Member{"EventCounters", Kind::List},
    Member{"AbGroupEvents", Kind::List},
    Member{"AssetChangedEvents", Kind::List},
    Member{"QuorexEvents", Kind::StringList},
    Member{"ControlData", Kind::String},
    Member{"ControlDataVersion", Kind::Integer},
    Member{"AssetEventParameterName", Kind::String},
    Member{"AbGroups", Kind::List},
    Member{"AbGroupConfigurations", Kind::List},
    Member{"AbGroupControlDatas", Kind::List},
    Member{"InvitationCode", Kind::String},
    Member{"AssetStatisticalPeriods", Kind::List},
};

// An absent string becomes null rather than "", while both list kinds become [].
nlohmann::ordered_json EmptyValue(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return 0;
        case Kind::String:
            return nullptr;
        case Kind::List:
        case Kind::StringList:
            return nlohmann::ordered_json::array();
    }
    return nullptr;
}

// Null counts as a valid String because that is also its empty value. An Integer must be written
// as one: 5 passes, 5.0 does not.
bool HasKind(const nlohmann::ordered_json& value, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return value.is_number_integer();
        case Kind::String:
            return value.is_string() || value.is_null();
        case Kind::List:
            return value.is_array();
        case Kind::StringList:
            return value.is_array() &&
                   std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_string(); });
    }
    return false;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "an integer";
        case Kind::String:
            return "a string or null";
        case Kind::List:
            return "a list";
        case Kind::StringList:
            return "a list of strings";
    }
    return "?";
}

}  // namespace

nlohmann::ordered_json ParseCoreConfig(const std::string& json, const std::string& appId,
                                       const std::string& sourceName) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(json);
    } catch (const nlohmann::json::exception& error) {
        throw ConfigError("configuration " + sourceName + " is not valid JSON: " + error.what());
    }
    if (!document.is_object()) {
        throw ConfigError("configuration " + sourceName + " must be a JSON object");
    }
    // Unknown names are an error instead of being dropped, so a misspelt member is reported rather
    // than silently replaced by its empty value.
    for (const auto& item : document.items()) {
        const std::string& name = item.key();
        const bool known = std::any_of(kMembers.begin(), kMembers.end(),
                                       [&name](const Member& member) { return name == member.name; });
        if (!known) {
            throw ConfigError("configuration " + sourceName + " has an unknown member \"" + name + "\"");
        }
    }
    // ordered_json keeps insertion order, so filling a new object by walking the table gives the
    // table's order whatever order the source used.
    nlohmann::ordered_json normalised = nlohmann::ordered_json::object();
    for (const Member& member : kMembers) {
        const auto found = document.find(member.name);
        if (found == document.end()) {
            normalised[member.name] = EmptyValue(member.kind);
            continue;
        }
        if (!HasKind(*found, member.kind)) {
            throw ConfigError("configuration " + sourceName + ": member \"" + member.name + "\" must be " +
                              KindName(member.kind));
        }
        normalised[member.name] = *found;
    }
    int64_t expectedAppId = 0;
    // The whole id must be consumed to count as numeric: "42" does, while "42a" stops at the
    // letter and an empty id gives an error code.
    const auto [end, error] = std::from_chars(appId.data(), appId.data() + appId.size(), expectedAppId);
    const bool numericAppId = error == std::errc() && end == appId.data() + appId.size();
    // The source document is asked, not the normalised one, where AppId is present by now. With
    // service id "42", an absent AppId becomes 42, a 42 passes and a 7 throws. With an id that is
    // not numeric, an absent AppId stays 0 and a given one is refused.
    if (!document.contains("AppId") && numericAppId) {
        normalised["AppId"] = expectedAppId;
    } else if (document.contains("AppId") &&
               (!numericAppId || normalised["AppId"].get<int64_t>() != expectedAppId)) {
        throw ConfigError("configuration " + sourceName + ": AppId " + normalised["AppId"].dump() +
                          " does not match the service's application id " + appId);
    }
    return normalised;
}

nlohmann::ordered_json LoadCoreConfigFile(const std::string& path, const std::string& appId) {
    // The overload taking an error code does not throw; a failed lookup returns false and is
    // reported like a missing file, as is a directory.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw ConfigError("cannot read configuration file '" + path + "': no such file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ConfigError("cannot read configuration file '" + path + "'");
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        throw ConfigError("cannot read configuration file '" + path + "'");
    }
    return ParseCoreConfig(content.str(), appId, "file '" + path + "'");
}

}  // namespace lumbra::server
