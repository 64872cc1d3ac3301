/*
 * Converts the intercepts' JSON rules and stored counters to and from their structs. The from_json
 * and to_json overloads are found by nlohmann::json through argument-dependent lookup, so get<T>()
 * in ReadList reaches them. They report bad input by throwing; ReadList turns each throw into an
 * error text and goes on with the next element.
 */
#include "logevents/pipeline/intercepts/InterceptConfigs.h"

#include <exception>
#include <stdexcept>

namespace QuorexCloud {
namespace {

using Json = nlohmann::ordered_json;

// Gives a required member, throwing a message that names what is wrong. The reference points into
// `json` and lives no longer than it does.
const Json& Member(const Json& json, const char* name) {
    if (!json.is_object()) {
        throw std::invalid_argument("expected an object, found " + std::string(json.type_name()));
    }
    const auto found = json.find(name);
    if (found == json.end()) {
        throw std::invalid_argument(std::string("member \"") + name + "\" is missing");
    }
    return *found;
}

template <class T>
std::vector<T> ReadList(const Json& json, const char* what, std::vector<std::string>& errors) {
    std::vector<T> items;
    // A null list counts as not configured: it gives no items and no error.
    if (json.is_null()) {
        return items;
    }
    if (!json.is_array()) {
        errors.push_back(std::string(what) + ": expected an array, found " + json.type_name());
        return items;
    }
    for (std::size_t index = 0; index < json.size(); ++index) {
        try {
            // A throw from get leaves `items` untouched, so a half-read element is never kept.
            items.push_back(json[index].get<T>());
        } catch (const std::exception& error) {
            errors.push_back(std::string(what) + "[" + std::to_string(index) + "]: " + error.what());
        }
    }
    return items;
}

}  // namespace

void from_json(const Json& json, AbGroupEvent& value) {
    value.Name = Member(json, "Name").get<std::string>();
    value.Value = Member(json, "Value").get<std::string>();
    // Absent or null EventNames leaves the pattern list empty, and such a group matches no event.
    if (const auto names = json.find("EventNames"); names != json.end() && !names->is_null()) {
        value.EventNames = names->get<std::vector<std::string>>();
    }
}

void from_json(const Json& json, EventCounterConfiguration& value) {
    value.Name = Member(json, "Name").get<std::string>();
    if (const auto counts = json.find("CountList"); counts != json.end() && !counts->is_null()) {
        for (const Json& count : *counts) {
            // The range is checked as a 64-bit value before the narrowing to int below. One bad
            // count, such as 0 or 2.5, throws and so costs the whole configuration, not just that
            // milestone.
            if (!count.is_number_integer() || count.get<std::int64_t>() < 1 ||
                count.get<std::int64_t>() > 1'000'000'000) {
                throw std::invalid_argument("member \"CountList\" holds " + count.dump() +
                                            ", not a count from 1 to 1000000000");
            }
            value.CountList.push_back(count.get<int>());
        }
    }
}

// These member names must stay in step with from_json below, which requires both of them when the
// counters are read back.
void to_json(Json& json, const EventCounterDao& value) {
    json = Json::object();
    json["Name"] = value.Name;
    json["Count"] = value.Count;
}

void from_json(const Json& json, EventCounterDao& value) {
    value.Name = Member(json, "Name").get<std::string>();
    value.Count = Member(json, "Count").get<int>();
}

std::vector<AbGroupEvent> ReadAbGroupEvents(const Json& json, std::vector<std::string>& errors) {
    return ReadList<AbGroupEvent>(json, "AbGroupEvents", errors);
}

std::vector<EventCounterConfiguration> ReadEventCounters(const Json& json, std::vector<std::string>& errors) {
    return ReadList<EventCounterConfiguration>(json, "EventCounters", errors);
}

}  // namespace QuorexCloud
