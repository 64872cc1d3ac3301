/*
 * Runs the asset, A/B group and counter intercepts inside a real LogEventReporter and checks the
 * events that reach a recording reporter. A test adds intercepts to a Pipeline, logs names through
 * it and reads back what was received. Counts live in a MemoryLocalStorage that can be shared
 * between pipelines or made to fail. The last test leaves the pipeline aside and checks how the
 * rules for groups and counters are read from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "logevents/MemoryLocalStorage.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/PipelineFixtures.h"
#include "logevents/pipeline/intercepts/AbGroupEventIntercept.h"
#include "logevents/pipeline/intercepts/AssetEventIntercept.h"
#include "logevents/pipeline/intercepts/EventCounterIntercept.h"

namespace QuorexCloud {
namespace {

using testing_support::MemoryLocalStorage;
using testing_support::RecordingReporter;

class FixedAssets : public IAssetAccessor {
  public:
    std::vector<Asset> assets;
    // Returns a copy of the list, so the same accessor can answer for several events.
    engine::Task<std::vector<Asset>> GetAssets() override { co_return assets; }
};

struct Pipeline {
    // Each pipeline gets its own list of pending events, so nothing logged in one test or case is
    // replayed in another.
    LogEventReporter pipeline{std::make_shared<PendingEventList>()};
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>("r");
    std::shared_ptr<MemoryLocalStorage> storage = std::make_shared<MemoryLocalStorage>();

    Pipeline() { pipeline.AddEventReporter(reporter); }
    void Log(const std::string& name, EventParameters parameters = {}) {
        auto task = pipeline.Log(name, std::make_shared<EventParameters>(std::move(parameters)));
        // The task must be finished on return, because the tests look at the received events right
        // away. An event that was dropped finishes too, so this says nothing about delivery.
        EXPECT_TRUE(task.IsCompleted());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& event : reporter->received) {
            names.push_back(event.name);
        }
        return names;
    }
    // Hands over the storage pointer as it is at this moment: replacing storage afterwards doesn't
    // reach the intercept, while changing the shared object does.
    void Counters(std::vector<EventCounterConfiguration> configurations) {
        pipeline.AddIntercept(std::make_shared<EventCounterIntercept>(std::move(configurations), storage));
    }
};

TEST(Intercepts, AssetsAbGroupVariantsAndMilestonesJoinInOrderAndShareTheParameters) {
    Pipeline p;
    auto assets = std::make_shared<FixedAssets>();
    assets->assets = {{"coins", 5}, {"tickets", 2}};
    // Added in reverse order: the chain runs by Order, not by registration.
    p.Counters({{"spin_", {1}}});
    // Only the first group applies to "spin"; "level_" doesn't match it, so no Color variant is
    // expected.
    p.pipeline.AddIntercept(std::make_shared<AbGroupEventIntercept>(
        std::vector<AbGroupEvent>{{"groupA", "b", {"spin"}}, {"Color", "red", {"level_"}}}));
    p.pipeline.AddIntercept(std::make_shared<AssetEventIntercept>(assets, "assets"));

    p.Log("spin", {{"where", "slot"}});
    auto names = p.Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "spin") << "the logged event comes first";
    // Sorted because only the position of the logged event is checked here, not the order among
    // the derived ones.
    std::sort(names.begin(), names.end());
    // The A/B variant is counted too, because the counter pattern "spin_" selects it.
    EXPECT_EQ(names, (std::vector<std::string>{"spin", "spin_1", "spin_groupA_b", "spin_groupA_b_1"}));
    for (const auto& event : p.reporter->received) {
        EXPECT_EQ(event.parameters.at("assets"),
                  R"([{"Code":"coins","Value":5},{"Code":"tickets","Value":2}])")
            << event.name;
        EXPECT_EQ(event.parameters.at("where"), "slot") << event.name;
    }

    // The second spin reaches no milestone; an event no rule names passes alone with its assets.
    p.reporter->received.clear();
    // Both "spin" and its variant now stand at count 2, and the only milestone is 1, so neither
    // gets a numbered event.
    p.Log("spin");
    p.Log("wheel");
    EXPECT_EQ(p.Names(), (std::vector<std::string>{"spin", "spin_groupA_b", "wheel"}));
    EXPECT_TRUE(p.reporter->received[2].parameters.contains("assets"));
}

// A milestone is padded to the digits of the largest one configured for the pattern: with 1, 5 and
// 100, the fifth "spin" gives "spin_005". For the two "x" lists the width comes from 1000 but the
// milestones from the first list, so the 1st and 10th events give "x_0001" and "x_0010", and the
// 1000th gives nothing.
TEST(Intercepts, CountersDeriveMilestonesPaddedToTheirConfigurationsWidth) {
    const struct {
        const char* name;
        std::vector<EventCounterConfiguration> configurations;
        std::vector<std::string> logged;
        std::vector<std::string> derived;
    } cases[] = {
        {"width of the largest milestone",
         {{"spin", {1, 5, 100}}},
         std::vector<std::string>(100, "spin"),
         {"spin_001", "spin_005", "spin_100"}},
        {"a plain pattern selects only its name", {{"spin", {1}}}, {"spin_start", "spin"}, {"spin_1"}},
        {"a prefix pattern counts each name apart",
         {{"level_", {1, 2}}},
         {"level_1", "level_2", "level_1"},
         {"level_1_1", "level_2_1", "level_1_2"}},
        {"namesakes share the widest width; the first list decides",
         {{"x", {1, 10}}, {"x", {1, 1000}}},
         std::vector<std::string>(1000, "x"),
         {"x_0001", "x_0010"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A new pipeline brings new storage, so every case starts counting from zero.
        Pipeline p;
        p.Counters(each.configurations);
        for (const std::string& name : each.logged) {
            p.Log(name);
        }
        std::vector<std::string> derived;
        for (const std::string& name : p.Names()) {
            // Whatever was not logged by the case must be derived; this works as long as no
            // expected derived name is also in its logged list.
            if (std::find(each.logged.begin(), each.logged.end(), name) == each.logged.end()) {
                derived.push_back(name);
            }
        }
        EXPECT_EQ(derived, each.derived);
    }
}

TEST(Intercepts, CountsPersistAcrossRunsInTheStoredForm) {
    auto storage = std::make_shared<MemoryLocalStorage>();
    for (int run = 0; run < 2; ++run) {
        Pipeline p;
        // Must come before Counters, which passes on the current pointer. With the shared storage,
        // run 0 ends at count 1 and delivers just "level_up"; run 1 reaches 2 and adds the
        // milestone event.
        p.storage = storage;
        p.Counters({{"level_", {2}}});
        p.Log("level_up");
        EXPECT_EQ(p.Names().size(), run == 1 ? 2u : 1u) << "run " << run;
    }
    EXPECT_EQ(storage->texts[EventCounterIntercept::EventCounterStorageKey],
              R"([{"Name":"level_up","Count":2}])");
}

// Each case makes one intercept fail, and then not even the logged event may arrive.
TEST(Intercepts, AFailingInterceptDropsTheWholeEvent) {
    const struct {
        const char* name;
        std::function<void(Pipeline&)> arrange;
    } cases[] = {
        {"counter storage offline",
         [](Pipeline& p) {
             p.Counters({{"e", {1}}});
             // Takes effect although the intercept already exists, because both hold the same
             // storage object.
             p.storage->failing = true;
         }},
        {"asset parameter already present",
         [](Pipeline& p) {
             auto assets = std::make_shared<FixedAssets>();
             assets->assets = {{"coins", 1}};
             // The asset list is to be stored under "where", a name the event logged below already
             // carries.
             p.pipeline.AddIntercept(std::make_shared<AssetEventIntercept>(assets, "where"));
         }},
        {"two groups derive the same name",
         [](Pipeline& p) {
             // "e" and "e_" both select the event "e", so each rule derives "e_g_v" and the second
             // collides with the first.
             p.pipeline.AddIntercept(std::make_shared<AbGroupEventIntercept>(
                 std::vector<AbGroupEvent>{{"g", "v", {"e"}}, {"g", "v", {"e_"}}}));
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Pipeline p;
        each.arrange(p);
        p.Log("e", {{"where", "slot"}});
        EXPECT_TRUE(p.reporter->received.empty());
    }
}

TEST(Intercepts, ConfigurationRulesThatDoNotReadAreLeftOutByName) {
    std::vector<std::string> errors;
    // Bad entries are skipped one by one, and the error names the position in the source array:
    // the entry with a numeric Name is [1] and the bare string is [2].
    const auto groups = ReadAbGroupEvents(
        nlohmann::ordered_json::parse(R"([{"Name":"g","Value":"v","EventNames":["spin_"]},{"Name":3},"x"])"),
        errors);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].EventNames, std::vector<std::string>{"spin_"});
    // A single 0 in CountList rejects the whole rule "a", including its valid milestone 1.
    const auto counters = ReadEventCounters(
        nlohmann::ordered_json::parse(R"([{"Name":"a","CountList":[1,0]},{"Name":"b","CountList":[3]}])"),
        errors);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].Name, "b");
    // The same list is passed to both readers and they append to it, so the two group errors come
    // before the counter error.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].substr(0, 17), "AbGroupEvents[1]:");
    EXPECT_EQ(errors[1].substr(0, 17), "AbGroupEvents[2]:");
    EXPECT_NE(errors[2].find("EventCounters[0]: member \"CountList\" holds 0"), std::string::npos)
        << errors[2];
    EXPECT_TRUE(ReadEventCounters(nlohmann::ordered_json::object(), errors).empty());
    EXPECT_EQ(errors.back(), "EventCounters: expected an array, found object");
}

}  // namespace
}  // namespace QuorexCloud
