/*
 * Fills in the A/B groups an account still lacks. Assign reads the stored groups, lets ChooseValue
 * pick a value for each named definition without a row, offers it to the store and answers what
 * the store then holds. Weight turns the text of a value's StrategyValue into a number for the
 * draw. The random generator is the one piece of state kept between calls, so concurrent draws
 * take turns on it under a mutex.
 */
#include "server/AbGroupAssigner.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace lumbra::server {
namespace {

std::string StringMember(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Weights are 32-bit integers as clients read them; anything else counts as no weight.
int64_t Weight(const nlohmann::ordered_json& value) {
    // The whole text has to be a plain decimal number: "25" gives 25, while "25%", " 25", "-1" and
    // a missing member all give 0.
    const std::string text = StringMember(value, "StrategyValue");
    int64_t weight = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), weight);
    if (error != std::errc() || end != text.data() + text.size() || weight < 0 ||
        weight > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return weight;
}

}  // namespace

AbGroupAssigner::AbGroupAssigner() : mGenerator(std::random_device{}()) {}

std::vector<AssignedGroup> AbGroupAssigner::Assign(ServiceStore& store, const std::string& accountId,
                                                   const nlohmann::ordered_json& definitions, int64_t nowMs) {
    const std::vector<AssignedGroup> existing = store.GroupsOf(accountId);
    for (const auto& definition : definitions) {
        if (!definition.is_object()) {
            continue;
        }
        const std::string name = StringMember(definition, "Name");
        const bool assigned = std::any_of(existing.begin(), existing.end(),
                                          [&name](const AssignedGroup& group) { return group.name == name; });
        if (name.empty() || assigned) {
            continue;
        }
        const auto modified = definition.find("LastModifyTime");
        const int64_t configTime =
            modified != definition.end() && modified->is_number_integer() ? modified->get<int64_t>() : 0;
        store.AddGroupIfAbsent(accountId, AssignedGroup{name, ChooseValue(definition), configTime, nowMs});
    }
    // Read back: when two requests race, the row that was stored first is the one both answer.
    return store.GroupsOf(accountId);
}

std::string AbGroupAssigner::ChooseValue(const nlohmann::ordered_json& definition) {
    const std::string defaultValue = StringMember(definition, "DefaultValue");
    const auto values = definition.find("Values");
    if (StringMember(definition, "StrategyName") != "Weight" || values == definition.end() ||
        !values->is_array()) {
        return defaultValue;
    }
    // Each weight fits in 31 bits, so a 64-bit sum has ample room for long lists.
    int64_t total = 0;
    for (const auto& value : *values) {
        if (value.is_object()) {
            total += Weight(value);
        }
    }
    if (total <= 0) {
        return defaultValue;
    }
    int64_t pick = 0;
    {
        // A draw changes the generator's state, so the lock covers just that and not the walk over
        // the JSON.
        std::lock_guard lock(mMutex);
        pick = std::uniform_int_distribution<int64_t>(1, total)(mGenerator);
    }
    // Walks the values until the pick is used up. With weights 30 and 70, picks 1 to 30 choose the
    // first value and 31 to 100 the second: 31 - 30 = 1, then 1 - 70 = -69. A value of weight 0 is
    // not chosen, because the pick is still at least 1 when it is reached.
    for (const auto& value : *values) {
        if (!value.is_object()) {
            continue;
        }
        pick -= Weight(value);
        if (pick <= 0) {
            return StringMember(value, "Value");
        }
    }
    return defaultValue;
}

}  // namespace lumbra::server
