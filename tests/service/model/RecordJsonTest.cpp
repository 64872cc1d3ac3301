/*
 * Pins the JSON form of the records that the client sends, caches and receives. Records are
 * written out and compared as text, or parsed back and compared member by member. Malformed input
 * must end in an exception whose message names the member at fault, with the outer member before
 * the inner one when the value is nested. Whole numbers get the closest attention: values at the
 * edge of a member's range are read exactly, and values just beyond it are refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "service/http/QuorexHttpResponse.h"
#include "service/model/AccountBindingDtos.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/model/QuorexData.h"

namespace QuorexCloud {
namespace {

// The comparison is on the dumped text, so a renamed, reordered or omitted member fails it. Only
// three members are set; the rest must still appear, as null.
TEST(RecordJson, BindRequestWritesEveryMemberInDeclarationOrderWithNullForAbsent) {
    ThirdPartyBindRequestInfo request;
    request.Type = "Device";
    request.AppId = "Others";
    request.DeviceId = "dev-1";
    EXPECT_EQ(
        Json(request).dump(),
        R"({"AccountId":null,"Type":"Device","AppId":"Others","UserId":null,"UserId2":null,"Token":null,)"
        R"("RefreshToken":null,"BoundDevice":null,"DeviceId":"dev-1","UserName":null,"UserHeader":null,)"
        R"("UserEmail":null,"OriginalMessage":null})");
}

TEST(RecordJson, SessionRecordRoundTripsAndKeepsItsMemberNames) {
    QuorexData record;
    record.DeviceId = "dev";
    record.QuorexId = "acc-7";
    record.AbGroups = {{"g", "B", 11, 22}};
    record.IsOrganic = true;
    // The line break has to survive being escaped on writing and restored on reading.
    record.ControlData = "a,b\n1,2";
    record.Level = 1;
    const Json json = record;
    // DeviceId comes first because members keep the order they were written in; an object sorted
    // by key would put a name such as AbGroups before it.
    EXPECT_EQ(json.begin().key(), "DeviceId");
    EXPECT_EQ(json["QuorexId"], "acc-7");
    const QuorexData back = Json::parse(json.dump()).get<QuorexData>();
    EXPECT_EQ(back.QuorexId, "acc-7");
    EXPECT_EQ(back.AbGroups, record.AbGroups);
    EXPECT_TRUE(back.IsOrganic);
    EXPECT_EQ(back.ControlData, record.ControlData);
    EXPECT_EQ(back.Level, 1);
}

// Some lists become typed records, such as AbGroupConfigurations, while others, such as
// EventCounters and AbGroupEvents, stay raw JSON. Both kinds must come through a write and a
// second read unchanged. The member called Unknown matches nothing in the record and must not
// cause an error.
TEST(RecordJson, ConfigurationKeepsRuleListsItDoesNotInterpretThroughACacheRoundTrip) {
    const char* text = R"({"Id":3,"AppId":1234567890123456789,
        "EventCounters":[{"Name":"spin","CountList":[1,10]}],
        "AbGroupEvents":[{"Name":"g","Value":"A","EventNames":["spin_"]}],
        "QuorexEvents":["spin"],"ControlData":"cd","ControlDataVersion":5,
        "AbGroupConfigurations":[{"Name":"g","Values":[{"Value":"A","StrategyValue":"1"}],
                                  "DefaultValue":"A","StrategyName":"Weight","LastModifyTime":9}],
        "AbGroupControlDatas":[{"AbGroupName":"g","AbGroupValue":"A","ControlData":"ga"}],
        "Unknown":"ignored"})";
    const QuorexCoreConfig config = Json::parse(text).get<QuorexCoreConfig>();
    // This id lies above 2^53, so a detour through a double would change its last digits.
    EXPECT_EQ(config.AppId, 1234567890123456789);
    EXPECT_EQ(config.ControlDataVersion, 5);
    ASSERT_EQ(config.AbGroupConfigurations.size(), 1u);
    EXPECT_EQ(config.AbGroupConfigurations[0].Values[0].StrategyValue, "1");
    // The text has no AssetChangedEvents. It has to read as an array, not as null, so that code
    // can loop over it without a special case.
    EXPECT_TRUE(config.AssetChangedEvents.is_array()) << "a missing list reads as empty";

    const QuorexCoreConfig back = Json::parse(Json(config).dump()).get<QuorexCoreConfig>();
    EXPECT_EQ(back.EventCounters, config.EventCounters);
    EXPECT_EQ(back.AbGroupEvents[0]["EventNames"][0], "spin_");
    EXPECT_EQ(back.AbGroupControlDatas[0].ControlData, "ga");
}

TEST(RecordJson, AMemberOfTheWrongTypeIsAnErrorThatNamesIt) {
    // Each case pairs a document with text that its error message must contain. "AbGroups: Name"
    // shows the path into a nested record. Two numbers sit one past a limit: 9223372036854775808
    // is 2^63 and 2147483648 is 2^31.
    const struct {
        const char* json;
        const char* names;
    } cases[] = {
        {R"({"ControlDataVersion":"five"})", "ControlDataVersion"},
        {R"({"AbGroups":[{"Name":3}]})", "AbGroups: Name"},
        {R"({"EventCounters":{}})", "EventCounters"},
        {R"([1,2])", "expected a JSON object"},
        // Numbers a cast would make undefined or wrap: a cached configuration is outside input.
        {R"({"Id":1e30})", "Id: 1e+30 does not fit in a 64-bit integer"},
        {R"({"Id":9223372036854775808})", "Id"},
        {R"({"Id":-9.3e18})", "Id"},
        {R"({"ControlDataVersion":2147483648})", "ControlDataVersion"},
        {R"({"ControlDataVersion":2.5})", "ControlDataVersion"},
        {R"({"ControlDataVersion":true})", "ControlDataVersion: expected a whole number, found boolean"},
    };
    for (const auto& c : cases) {
        // A try block instead of EXPECT_THROW, because the message has to be inspected as well.
        // Accepting the input is recorded as a failure and the loop goes on to the next case.
        try {
            (void)Json::parse(c.json).get<QuorexCoreConfig>();
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.names), std::string::npos) << error.what();
        }
    }
}

TEST(RecordJson, WholeNumbersReadAtTheirLimits) {
    // Both ends of the 64-bit range and the lower end of the 32-bit range must be read exactly; a
    // range check that is off by one would refuse them.
    const QuorexCoreConfig low =
        Json::parse(
            R"({"Id":-9223372036854775808,"AppId":9223372036854775807,"ControlDataVersion":-2147483648})")
            .get<QuorexCoreConfig>();
    EXPECT_EQ(low.Id, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(low.AppId, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(low.ControlDataVersion, std::numeric_limits<std::int32_t>::min());
    // 5.0 has no fraction, so it counts as a whole number, whereas 2.5 is refused in the test
    // above. 2147483647 is the upper 32-bit limit.
    const QuorexCoreConfig written =
        Json::parse(R"({"Id":5.0,"ControlDataVersion":2147483647})").get<QuorexCoreConfig>();
    EXPECT_EQ(written.Id, 5) << "a whole number written as a float";
    EXPECT_EQ(written.ControlDataVersion, 2'147'483'647);
}

// A number that does not fit its member is as wrong as a string there; converting it anyway was
// undefined (1e300 into an int) or silently wrapped (2^32 into an int).
TEST(RecordJson, ANumberThatDoesNotFitItsMemberIsAnErrorThatNamesIt) {
    // 4294967296 is 2^32 and would wrap to 0 in 32 bits; 18446744073709551615 is 2^64 - 1 and
    // would turn into -1 as a signed 64-bit value. The last case puts the bad number inside a list
    // element, where the message must name both levels.
    const struct {
        const char* json;
        const char* names;
    } cases[] = {
        {R"({"ControlDataVersion":1e300})", "ControlDataVersion: 1e+300 does not fit in a 32-bit integer"},
        {R"({"ControlDataVersion":4294967296})", "ControlDataVersion: 4294967296 does not fit"},
        {R"({"ControlDataVersion":-2147483649})", "ControlDataVersion"},
        {R"({"ControlDataVersion":2.5})", "ControlDataVersion: 2.5 is not a whole number"},
        {R"({"Id":1e30})", "Id: 1e+30 does not fit in a 64-bit integer"},
        {R"({"Id":18446744073709551615})", "Id: 18446744073709551615 does not fit"},
        {R"({"AbGroups":[{"Name":"a","Time":-1e300}]})", "AbGroups: Time"},
    };
    for (const auto& c : cases) {
        try {
            (void)Json::parse(c.json).get<QuorexCoreConfig>();
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.names), std::string::npos) << error.what();
        }
    }
    // The counterpart to the refusals: a float without a fraction and the smallest 64-bit value
    // are both accepted.
    const auto fits =
        Json::parse(R"({"ControlDataVersion":7.0,"Id":-9223372036854775808})").get<QuorexCoreConfig>();
    EXPECT_EQ(fits.ControlDataVersion, 7) << "a whole number written as a float still reads";
    EXPECT_EQ(fits.Id, INT64_MIN);
    // The same rule covers the reply envelope. IsSuccessful is true here, yet the reply as a whole
    // is refused because of its Code.
    EXPECT_THROW((void)Json::parse(R"({"Code":1e300,"IsSuccessful":true})").get<QuorexHttpResponse<Json>>(),
                 std::exception)
        << "a reply whose code does not fit is a malformed reply";
}

TEST(RecordJson, EnvelopeReadsTheServiceVerdictAndDefaultsData) {
    // Code is 0 while IsSuccessful is true, so the verdict is read from the flag and not worked
    // out from the code.
    const auto reply = Json::parse(R"({"Code":0,"IsSuccessful":true,"Message":null,"Timestamp":1700000000000,
                                       "Data":{"AccountId":"acc-1"}})")
                           .get<QuorexHttpResponse<ThirdPartyBindResponseInfo>>();
    EXPECT_TRUE(reply.IsSuccessful);
    EXPECT_EQ(reply.Timestamp, 1700000000000);
    EXPECT_EQ(reply.Data.AccountId, "acc-1");
    // An empty object is a readable reply, but it counts as unsuccessful and its Data is an empty
    // list, so missing members can't pass for success.
    const auto empty = Json::parse("{}").get<QuorexHttpResponse<std::vector<std::string>>>();
    EXPECT_FALSE(empty.IsSuccessful);
    EXPECT_TRUE(empty.Data.empty());
}

}  // namespace
}  // namespace QuorexCloud
