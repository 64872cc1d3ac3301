/*
 * Counts events in local storage and adds a derived event when a count reaches a configured
 * milestone. The constructor works out the padding width per configuration name; Execute picks a
 * configuration, updates the stored counter, saves it, and only then compares the new count with
 * the milestones. The original event is in the result whether or not a milestone is hit.
 */
#include "logevents/pipeline/intercepts/EventCounterIntercept.h"

#include <algorithm>
#include <stdexcept>

#include "logevents/common/ILocalStorage.h"
#include "logevents/pipeline/PrefixPattern.h"

namespace QuorexCloud {

EventCounterIntercept::EventCounterIntercept(std::vector<EventCounterConfiguration> configurations,
                                             std::shared_ptr<ILocalStorage> storage)
    : eventCounterConfigurations(std::move(configurations)), mStorage(std::move(storage)) {
    for (const EventCounterConfiguration& configuration : eventCounterConfigurations) {
        if (configuration.CountList.empty()) {
            continue;
        }
        // The empty-list check above is needed because max_element would return end(), which must
        // not be dereferenced.
        const int largest = *std::max_element(configuration.CountList.begin(), configuration.CountList.end());
        const int width = static_cast<int>(std::to_string(largest).size());
        // A new entry starts at 0, so the first width is taken as it is; configurations that share
        // a name share the widest. A CountList of 1, 10, 100 gives 3.
        int& recorded = maxDigits[configuration.Name];
        recorded = std::max(recorded, width);
        Logger().LogDebug("event name:{0}, max length:{1}", configuration.Name, recorded);
    }
}

engine::Task<EventMap> EventCounterIntercept::Execute(std::string eventName, EventParametersPtr parameters) {
    EventMap result;
    result[eventName] = parameters;
    // The first matching configuration wins, and later ones that also match are not consulted.
    const auto configuration =
        std::find_if(eventCounterConfigurations.begin(), eventCounterConfigurations.end(),
                     [&](const EventCounterConfiguration& candidate) {
                         return MatchesPrefixPattern(candidate.Name, eventName);
                     });
    if (configuration == eventCounterConfigurations.end()) {
        co_return result;
    }
    const std::shared_ptr<ILocalStorage> storage = mStorage ? mStorage : LocalStorage();
    if (storage == nullptr) {
        throw std::runtime_error("Event counter: no local storage is registered");
    }
    std::vector<EventCounterDao> counters =
        (co_await storage->Get<std::vector<EventCounterDao>>(EventCounterStorageKey))
            .value_or(std::vector<EventCounterDao>{});
    // Counters are held by full event name, not by pattern: under "spin_", "spin_start" and
    // "spin_end" count separately.
    auto counter = std::find_if(counters.begin(), counters.end(),
                                [&](const EventCounterDao& held) { return held.Name == eventName; });
    if (counter == counters.end()) {
        counters.push_back({eventName, 0});
        counter = std::prev(counters.end());
    }
    const int count = ++counter->Count;
    co_await storage->Set(EventCounterStorageKey, counters);
    co_await storage->Save();

    if (std::find(configuration->CountList.begin(), configuration->CountList.end(), count) !=
        configuration->CountList.end()) {
        std::string text = std::to_string(count);
        // With width 3, count 10 becomes "010" and "spin_start" derives "spin_start_010". The max
        // keeps the padding length from going negative before the cast to an unsigned type.
        if (const auto width = maxDigits.find(configuration->Name); width != maxDigits.end()) {
            text.insert(
                0, static_cast<std::size_t>(std::max(0, width->second - static_cast<int>(text.size()))), '0');
        }
        AddEvent(result, eventName + "_" + text, parameters);
    }
    co_return result;
}

}  // namespace QuorexCloud
