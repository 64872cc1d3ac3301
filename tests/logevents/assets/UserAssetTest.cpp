/*
 * Tests the asset ledger, the behaviour counters and the generator that turns a rising balance
 * into threshold events. The ledger changes a balance, records the change and calls AssetIncreased
 * or AssetReduced. The last test connects AssetIncreased to the generator, whose events then pass
 * through the pipeline to a recording reporter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "logevents/TaskTestSupport.h"
#include "logevents/assets/AssetChangedEventGenerator.h"
#include "logevents/assets/UserAsset.h"
#include "logevents/pipeline/LogEventReporter.h"
#include "logevents/pipeline/PipelineFixtures.h"

namespace QuorexCloud {
namespace {

using namespace testing_support;

// One notification as the ledger raised it, new value before old. The defaulted comparison lets
// whole lists be checked with EXPECT_EQ.
struct Change {
    std::string code;
    std::int64_t newValue;
    std::int64_t oldValue;
    bool operator==(const Change&) const = default;
};

TEST(UserAssetTest, ChangesMoveTheBalanceRecordTheirSourceAndRaiseTheRightNotification) {
    UserAsset ledger;
    ledger.userId = "acc-1";
    std::vector<Change> increased;
    std::vector<Change> reduced;
    ledger.AssetIncreased = [&](const std::string& code, std::int64_t now, std::int64_t old) {
        increased.push_back({code, now, old});
    };
    ledger.AssetReduced = [&](const std::string& code, std::int64_t now, std::int64_t old) {
        reduced.push_back({code, now, old});
    };

    // Each call returns the new balance. Coin goes 0, 50, 50, 40, -20 and ticket goes 0, 3, 3.
    EXPECT_EQ(ledger.AddAsset("coin", 50, "spin", "s1"), 50);
    EXPECT_EQ(ledger.AddAsset("coin", 0), 50);            // recorded, no increase
    EXPECT_EQ(ledger.AddAsset("coin", -10), 40);          // a negative add lowers, silently
    EXPECT_EQ(ledger.SubAsset("coin", 60, "", ""), -20);  // balances may go below zero
    EXPECT_EQ(ledger.SubAsset("ticket", -3, "", ""), 3);  // a negative sub raises a reduction
    EXPECT_EQ(ledger.SubAsset("ticket", 0, "", ""), 3);

    EXPECT_EQ(increased, (std::vector<Change>{{"coin", 50, 0}}));
    // The method called picks the notification, not the direction of the balance: ticket rose from
    // 0 to 3, yet it is listed here because SubAsset was called. Changes of 0 raise neither.
    EXPECT_EQ(reduced, (std::vector<Change>{{"coin", -20, 40}, {"ticket", 3, 0}}));
    ASSERT_EQ(ledger.Assets.size(), 2u);
    EXPECT_EQ(ledger.Assets[0].Code, "coin");
    EXPECT_EQ(ledger.Assets[1].Value, 3);

    // Six calls give six records, including the two changes of 0.
    ASSERT_EQ(ledger.Records.size(), 6u);
    const UserAssetRecord& first = ledger.Records[0];
    EXPECT_EQ(first.FlowId.size(), 36u);
    EXPECT_EQ(first.UserId, "acc-1");
    EXPECT_EQ(first.ValueOfBefore, 0);
    EXPECT_EQ(first.Value, 50);
    EXPECT_EQ(first.Source, "spin");
    EXPECT_EQ(first.SourceId, "s1");
    // A record holds the signed change, so subtracting 60 is stored as -60 and subtracting -3,
    // checked below, as 3.
    EXPECT_EQ(ledger.Records[3].Value, -60);
    EXPECT_EQ(ledger.Records[3].ValueOfBefore, 40);
    EXPECT_EQ(ledger.Records[4].Value, 3);
    EXPECT_NE(ledger.Records[0].FlowId, ledger.Records[1].FlowId);
}

TEST(UserAssetTest, TheStoredFormRoundTripsAndKeepsOnlyTheLatestRecords) {
    UserAsset ledger;
    for (std::size_t index = 0; index < UserAsset::kMaxRecords + 25; ++index) {
        ledger.AddAsset("coin", 1);
    }
    ledger.PeriodicAssets.push_back(UserPeriodicAsset{"acc", "day", 1, 2, "coin", 5, 1, 4, true});
    ASSERT_EQ(ledger.Records.size(), UserAsset::kMaxRecords);
    // Each add of 1 records the balance before it, so the records start out as 0, 1, 2 and so on.
    // With 25 too many, those holding 0 to 24 are gone and 25 comes first.
    EXPECT_EQ(ledger.Records.front().ValueOfBefore, 25) << "the oldest records leave first";

    const UserAsset read = nlohmann::ordered_json(ledger).get<UserAsset>();
    EXPECT_EQ(read.Assets.size(), 1u);
    // Dropping records does not touch the balance, which still counts every add.
    EXPECT_EQ(read.Assets[0].Value, static_cast<std::int64_t>(UserAsset::kMaxRecords + 25));
    ASSERT_EQ(read.PeriodicAssets.size(), 1u);
    EXPECT_TRUE(read.PeriodicAssets[0].IsPeriodEnded);
    EXPECT_EQ(read.PeriodicAssets[0].AssetDeltaValue, 4);
    EXPECT_EQ(read.Records.back().FlowId, ledger.Records.back().FlowId);

    // A ledger stored before the bound existed is cut down when read.
    nlohmann::ordered_json old = nlohmann::ordered_json(ledger);
    // Thirty copies of the first record push the stored list past kMaxRecords, which AddAsset
    // itself would not allow.
    for (int index = 0; index < 30; ++index) {
        old["Records"].push_back(old["Records"][0]);
    }
    EXPECT_EQ(old.get<UserAsset>().Records.size(), UserAsset::kMaxRecords);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_THROW((nlohmann::ordered_json{{"Assets", "coin"}}.get<UserAsset>()), nlohmann::json::exception);
}

// Rules of asset code, event name and thresholds. The largest threshold of a code sets how many
// digits its names carry: 9999999 has seven, so coin's 100 becomes 0000100, while ticket's 5 stays
// a single digit. The thresholds are left unsorted on purpose for the order check, and gem has
// none to cross.
AssetChangedEventGenerator CoinGenerator() {
    return AssetChangedEventGenerator({
        {"coin", "coin_reach", {1000, 100, 50000}},
        {"coin", "ignored", {7, 9999999}},  // only widens the names
        {"ticket", "ticket_reach", {5}},
        {"gem", "gem_reach", {}},
    });
}

TEST(UserAssetTest, ABehaviourCounterStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    UserBehaviour behaviours;
    // Both counters start one step from an end of the range, so adding 5 or -5 would overflow
    // without the limit.
    behaviours.Behaviours = {{"spin", kMax - 1}, {"loss", kMin + 1}};
    int changes = 0;
    behaviours.BehaviourChanged = [&](const std::string&, std::int64_t, std::int64_t) { ++changes; };
    EXPECT_EQ(behaviours.AddBehaviour("spin", 5), kMax);
    EXPECT_EQ(behaviours.AddBehaviour("spin", 1), kMax);
    EXPECT_EQ(behaviours.AddBehaviour("loss", -5), kMin);
    EXPECT_EQ(behaviours.AddBehaviour("new", 3), 3);
    // Four calls but three changes: the second add to spin finds it already at kMax.
    EXPECT_EQ(changes, 3) << "a counter held at its end does not change";
}

TEST(AssetChangedEventGeneratorTest, CrossingsUpwardsNameTheirThresholdsInListOrder) {
    const AssetChangedEventGenerator generator = CoinGenerator();
    struct Case {
        std::string code;
        std::int64_t oldValue;
        std::int64_t newValue;
        std::vector<std::string> expected;
    };
    // A threshold is announced when the old value is below it and the new value is at or above it.
    // From 80 to 2000 that holds for 1000 and 100, named in the order of the list and not by size.
    const std::vector<Case> cases{
        {"coin", 80, 2000, {"coin_reach_0001000", "coin_reach_0000100"}},
        {"coin", 2000, 2500, {}},
        {"coin", 99, 100, {"coin_reach_0000100"}},  // landing on a threshold announces it
        {"coin", 100, 999, {}},                     // starting on it does not
        {"coin", 0, 60000, {"coin_reach_0001000", "coin_reach_0000100", "coin_reach_0050000"}},
        {"ticket", 0, 5, {"ticket_reach_5"}},
        {"gem", 0, 100, {}},
        {"Coin", 0, 5000, {}},  // codes match exactly
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generator.EventNamesFor(c.code, c.newValue, c.oldValue), c.expected)
            << c.code << " " << c.oldValue << " -> " << c.newValue;
    }
}

TEST(AssetChangedEventGeneratorTest, LedgerIncreasesLogTheEventsThroughThePipeline) {
    LogEventReporter& pipeline = LogEventReporter::Initialize();
    auto reporter = std::make_shared<RecordingReporter>("server");
    pipeline.AddEventReporter(reporter);
    AssetChangedEventGenerator generator = CoinGenerator();
    UserAsset ledger;
    ledger.AssetIncreased = [&](const std::string& code, std::int64_t now, std::int64_t old) {
        // AwaitNow throws if the callback has not finished when it returns, so each event has been
        // handed on before AddAsset comes back.
        AwaitNow<void>(generator.AssetIncreasedCallback(code, now, old));
    };

    ledger.AddAsset("coin", 150);
    ledger.SubAsset("coin", 100, "", "");
    ledger.AddAsset("coin", 100);            // back over 100: announced again
    // Ticket rises from 0 to 10, past its threshold of 5, but SubAsset raises AssetReduced, which
    // has no handler here.
    ledger.SubAsset("ticket", -10, "", "");  // a reduction call, never an announcement

    EXPECT_EQ(Names(reporter->received),
              (std::vector<std::string>{"coin_reach_0000100", "coin_reach_0000100"}));
}

}  // namespace
}  // namespace QuorexCloud
