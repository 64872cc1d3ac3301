/*
 * Turns a rise in an asset's balance into log events, one for each configured threshold the rise
 * reaches. The constructor works out once per asset code how many digits its thresholds need;
 * EventNamesFor uses that width to build the names, and AssetIncreasedCallback sends them in
 * order.
 */
#include "logevents/assets/AssetChangedEventGenerator.h"

#include <algorithm>
#include <memory>

#include "logevents/pipeline/LogEventReporter.h"

namespace QuorexCloud {

// A member that is absent or null keeps its default, while one of the wrong type makes get_to
// throw.
void from_json(const nlohmann::ordered_json& json, AssetChangedEventConfiguration& value) {
    for (auto [name, target] :
         {std::pair{"AssetCode", &value.AssetCode}, std::pair{"EventName", &value.EventName}}) {
        const auto found = json.find(name);
        if (found != json.end() && !found->is_null()) {
            found->get_to(*target);
        }
    }
    const auto values = json.find("Values");
    if (values != json.end() && !values->is_null()) {
        values->get_to(value.Values);
    }
}

AssetChangedEventGenerator::AssetChangedEventGenerator(
    std::vector<AssetChangedEventConfiguration> configurations)
    : assetChangedEventConfigurations(std::move(configurations)) {
    for (const AssetChangedEventConfiguration& configuration : assetChangedEventConfigurations) {
        // max_element returns the end iterator for an empty list, which must not be dereferenced.
        if (configuration.Values.empty()) {
            continue;
        }
        const std::int64_t largest =
            *std::max_element(configuration.Values.begin(), configuration.Values.end());
        std::size_t& width = maxDigits[configuration.AssetCode];
        // Configurations sharing a code share the widest width.
        width = std::max(width, std::to_string(largest).size());
    }
}

std::vector<std::string> AssetChangedEventGenerator::EventNamesFor(const std::string& code,
                                                                   std::int64_t newValue,
                                                                   std::int64_t oldValue) const {
    // The first configuration with this code supplies the event name and the thresholds.
    const auto configuration =
        std::find_if(assetChangedEventConfigurations.begin(), assetChangedEventConfigurations.end(),
                     [&](const AssetChangedEventConfiguration& held) { return held.AssetCode == code; });
    if (configuration == assetChangedEventConfigurations.end()) {
        return {};
    }
    const auto width = maxDigits.find(code);
    std::vector<std::string> names;
    for (const std::int64_t threshold : configuration->Values) {
        // Reaching a threshold counts, starting on it does not: 900 to 1000 raises 1000, and 1000
        // to 1100 does not raise it again. A falling balance raises nothing.
        if (oldValue < threshold && threshold <= newValue) {
            std::string text = std::to_string(threshold);
            if (width != maxDigits.end() && text.size() < width->second) {
                // With 10000 as the largest threshold, 500 becomes "00500", so the names sort in
                // numeric order.
                text.insert(0, width->second - text.size(), '0');
            }
            names.push_back(configuration->EventName + "_" + text);
        }
    }
    return names;
}

// The code is taken by value because the coroutine may outlive the caller's string while it waits.
engine::Task<void> AssetChangedEventGenerator::AssetIncreasedCallback(std::string code, std::int64_t newValue,
                                                                      std::int64_t oldValue) {
    for (std::string& name : EventNamesFor(code, newValue, oldValue)) {
        co_await LogEventReporter::LogEvent(std::move(name), std::make_shared<EventParameters>());
    }
}

}  // namespace QuorexCloud
