/*
 * Checks which events a session delivers to a reporter and which parameters they carry. Events are
 * logged before the start-up, after it and after a changed verdict, while a recording reporter
 * joins only once the service's configuration is in force. The reporter keeps copies, and the
 * tests look them up by name. The last test covers components added through the session and the
 * object they live on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "logevents/pipeline/EventReporterAbstract.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

class RecordingReporter : public EventReporterAbstract {
  public:
    struct Event {
        std::string name;
        EventParameters parameters;
    };
    std::string Name() const override { return "RecordingReporter"; }
    std::vector<Event> events;

  protected:
    engine::Task<void> LogEventInternal(std::string name, EventParametersPtr parameters) override {
        // A null parameter pointer is recorded as an empty map, and the map is copied so that the
        // record does not depend on the caller's object.
        events.push_back({std::move(name), parameters ? *parameters : EventParameters{}});
        co_return;
    }
};

// The result points into the reporter's vector, or is null when no event has that name. Logging
// another event may move the vector's contents, so use the pointer before the next LogEvent.
const RecordingReporter::Event* Find(const RecordingReporter& reporter, const std::string& name) {
    const auto found = std::find_if(reporter.events.begin(), reporter.events.end(),
                                    [&](const auto& event) { return event.name == name; });
    return found == reporter.events.end() ? nullptr : &*found;
}

// The "organic" parameter is spelt as attribution spells it, and events replayed from before the
// binding carry the service's verdict, not the default the configuration step saw.
void ExpectConfigurationParametersOnEveryEvent(bool organic) {
    {
        auto service = StartReferenceService(
            0, [&](lumbra::server::ServiceSettings& settings) { settings.newPlayersOrganic = organic; });
        DeviceFolder folder;
        ServiceRun run(folder, service->BaseUrl(), "device-A");
        // Logged with no reporter attached and before StartInit; both events have to wait for the
        // replay.
        run.Session().LogEvent("early_first");
        auto parameters = std::make_shared<EventParameters>();
        (*parameters)["where"] = "loading";
        run.Session().LogEvent("early_second", parameters);

        run.StartInit(R"({"ControlDataVersion":1,"ControlData":"shipped"})");
        ASSERT_TRUE(run.WaitForSuccess());
        // Success may come while the shipped version 1 is still in force. Waiting for the
        // service's version 4 fixes the value that the events below must carry.
        ASSERT_TRUE(run.StepUntil([&] { return run.Session().Config()->ControlDataVersion == 4; }, 5.0));

        auto reporter = std::make_shared<RecordingReporter>();
        // Adding the reporter brings on the replay; the list names the configuration parameters
        // that this reporter is to receive.
        LogEventReporter::Instance()->AddEventReporter(reporter,
                                                       {"controlDataVersion", "organic", "abGroups"});
        run.Session().LogEvent("after_start");

        const auto* first = Find(*reporter, "early_first");
        const auto* second = Find(*reporter, "early_second");
        const auto* later = Find(*reporter, "after_start");
        ASSERT_TRUE(first && second && later);
        EXPECT_EQ(std::count_if(reporter->events.begin(), reporter->events.end(),
                                [](const auto& event) { return event.name == "early_first"; }),
                  1)
            << "replayed once: an earlier session's early events are not this session's";
        // Both pointers lie in the same vector, so comparing addresses compares positions.
        EXPECT_LT(first, second) << "replayed in logging order";
        EXPECT_EQ(second->parameters.at("where"), "loading");
        for (const auto* event : {first, later}) {
            EXPECT_EQ(event->parameters.at("controlDataVersion"), "4") << event->name;
            EXPECT_EQ(event->parameters.at("organic"), organic ? "true" : "false") << event->name;
            // The first 22 characters end right after the quoted group name; the rest of the text
            // is left open.
            EXPECT_EQ(event->parameters.at("abGroups").substr(0, 22), R"([{"Name":"ButtonColor")")
                << event->name;
        }

        // A later verdict (the game's, or attribution's) reaches the next events at once.
        run.Session().SetIsOrganic(!organic);
        run.Session().LogEvent("after_verdict");
        const auto* verdict = Find(*reporter, "after_verdict");
        ASSERT_NE(verdict, nullptr);
        EXPECT_EQ(verdict->parameters.at("organic"), organic ? "false" : "true");
    }
}

TEST(SessionEvents, EarlyEventsAreReplayedAndEveryEventCarriesTheConfigurationParameters) {
    ExpectConfigurationParametersOnEveryEvent(false);
}

TEST(SessionEvents, ForAnOrganicPlayerTheEventsSayOrganic) {
    ExpectConfigurationParametersOnEveryEvent(true);
}

// A session that ends takes its run with it: the next one in the same process is replayed only
// its own early events, and its verdicts reach its own events.
TEST(SessionEvents, ASecondSessionInTheProcessReplaysOnlyItsOwnEventsWithItsOwnVerdict) {
    // The helper expects exactly one "early_first", so an event left over from the first run would
    // make the count 2 in the second. The opposite verdicts show a stale "organic" value too.
    ExpectConfigurationParametersOnEveryEvent(true);
    ExpectConfigurationParametersOnEveryEvent(false);
}

// Adds nothing of its own; it gives AddComponent a type to create.
class Marker : public engine::Behaviour {
  public:
    using engine::Behaviour::Behaviour;
};

TEST(SessionEvents, ComponentsAddedThroughTheSessionLiveOnItsPersistentObject) {
    auto service = StartReferenceService();
    DeviceFolder folder;
    ServiceRun run(folder, service->BaseUrl(), "device-A");
    Marker* marker = run.Session().AddComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(&marker->GetGameObject(), run.World().Find(QuorexGlobalBehaviour::kObjectName));
    EXPECT_EQ(&QuorexGlobalBehaviour::Global()->GetQuorex(), &run.Session());
}

}  // namespace
}  // namespace QuorexCloud
