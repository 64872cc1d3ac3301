#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "service/http/QuorexHttpResponse.h"
#include "service/model/AccountBindingDtos.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/model/QuorexData.h"

namespace QuorexCloud {
namespace {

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
    record.ControlData = "a,b\n1,2";
    record.Level = 1;
    const Json json = record;
    EXPECT_EQ(json.begin().key(), "DeviceId");
    EXPECT_EQ(json["QuorexId"], "acc-7");
    const QuorexData back = Json::parse(json.dump()).get<QuorexData>();
    EXPECT_EQ(back.QuorexId, "acc-7");
    EXPECT_EQ(back.AbGroups, record.AbGroups);
    EXPECT_TRUE(back.IsOrganic);
    EXPECT_EQ(back.ControlData, record.ControlData);
    EXPECT_EQ(back.Level, 1);
}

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
    EXPECT_EQ(config.AppId, 1234567890123456789);
    EXPECT_EQ(config.ControlDataVersion, 5);
    ASSERT_EQ(config.AbGroupConfigurations.size(), 1u);
    EXPECT_EQ(config.AbGroupConfigurations[0].Values[0].StrategyValue, "1");
    EXPECT_TRUE(config.AssetChangedEvents.is_array()) << "a missing list reads as empty";

    const QuorexCoreConfig back = Json::parse(Json(config).dump()).get<QuorexCoreConfig>();
    EXPECT_EQ(back.EventCounters, config.EventCounters);
    EXPECT_EQ(back.AbGroupEvents[0]["EventNames"][0], "spin_");
    EXPECT_EQ(back.AbGroupControlDatas[0].ControlData, "ga");
}

TEST(RecordJson, AMemberOfTheWrongTypeIsAnErrorThatNamesIt) {
    const struct {
        const char* json;
        const char* names;
    } cases[] = {
        {R"({"ControlDataVersion":"five"})", "ControlDataVersion"},
        {R"({"AbGroups":[{"Name":3}]})", "AbGroups: Name"},
        {R"({"EventCounters":{}})", "EventCounters"},
        {R"([1,2])", "expected a JSON object"},
        // Numbers a cast would make undefined or wrap: a cached configuration is outside input.
        {R"({"Id":1e30})", "Id: 1e+30 is not a whole number"},
        {R"({"Id":9223372036854775808})", "Id"},
        {R"({"Id":-9.3e18})", "Id"},
        {R"({"ControlDataVersion":2147483648})", "ControlDataVersion"},
        {R"({"ControlDataVersion":2.5})", "ControlDataVersion"},
        {R"({"ControlDataVersion":true})", "ControlDataVersion: expected a whole number, found boolean"},
    };
    for (const auto& c : cases) {
        try {
            (void)Json::parse(c.json).get<QuorexCoreConfig>();
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.names), std::string::npos) << error.what();
        }
    }
}

TEST(RecordJson, WholeNumbersReadAtTheirLimits) {
    const QuorexCoreConfig low =
        Json::parse(
            R"({"Id":-9223372036854775808,"AppId":9223372036854775807,"ControlDataVersion":-2147483648})")
            .get<QuorexCoreConfig>();
    EXPECT_EQ(low.Id, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(low.AppId, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(low.ControlDataVersion, std::numeric_limits<std::int32_t>::min());
    const QuorexCoreConfig written =
        Json::parse(R"({"Id":5.0,"ControlDataVersion":2147483647})").get<QuorexCoreConfig>();
    EXPECT_EQ(written.Id, 5) << "a whole number written as a float";
    EXPECT_EQ(written.ControlDataVersion, 2'147'483'647);
}

TEST(RecordJson, EnvelopeReadsTheServiceVerdictAndDefaultsData) {
    const auto reply = Json::parse(R"({"Code":0,"IsSuccessful":true,"Message":null,"Timestamp":1700000000000,
                                       "Data":{"AccountId":"acc-1"}})")
                           .get<QuorexHttpResponse<ThirdPartyBindResponseInfo>>();
    EXPECT_TRUE(reply.IsSuccessful);
    EXPECT_EQ(reply.Timestamp, 1700000000000);
    EXPECT_EQ(reply.Data.AccountId, "acc-1");
    const auto empty = Json::parse("{}").get<QuorexHttpResponse<std::vector<std::string>>>();
    EXPECT_FALSE(empty.IsSuccessful);
    EXPECT_TRUE(empty.Data.empty());
}

}  // namespace
}  // namespace QuorexCloud
