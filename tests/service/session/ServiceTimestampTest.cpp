/*
 * Feeds time stamps into reply envelopes and checks what the client makes of them. The first two
 * tests parse an envelope directly and look at the stored number and the clock offset derived from
 * it. The last one serves the same bad stamps over HTTP and runs a whole session start, so that
 * parsing, logging and the session's clock are checked together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "service/support/CannedHttpServer.h"
#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// The reply time stamps a damaged or hostile service can send, as they appear in the body.
struct HostileStamp {
    const char* name;
    // Raw JSON text, not a C++ number, because some values fit no 64-bit integer.
    const char* json;
};

// The ends of the 64-bit range would overflow a plain subtraction, and larger values would
// overflow the conversion. The others convert easily but lie far from the present.
const HostileStamp kHostileStamps[] = {
    {"INT64_MIN", "-9223372036854775808"},
    {"INT64_MAX", "9223372036854775807"},
    {"past 64 bits", "18446744073709551615"},
    {"1e300", "1e300"},
    {"-1e300", "-1e300"},
    {"1970", "0"},
    {"negative", "-1"},
    {"year 2200", "7258118400000"},
    {"fraction", "1.5"},
};

// The stamp is spliced in without quotes, so a caller who wants a JSON string must bring them, as
// the "soon" case does.
std::string EnvelopeWithStamp(const std::string& stamp) {
    return R"({"Code":200,"IsSuccessful":true,"Message":null,"Timestamp":)" + stamp +
           R"(,"Data":{"AccountId":"account-1"}})";
}

TEST(ServiceTimestamp, AHostileReplyStampReadsWithoutOverflowAndGivesNoClockOffset) {
    for (const HostileStamp& stamp : kHostileStamps) {
        SCOPED_TRACE(stamp.name);
        const auto reply = Json::parse(EnvelopeWithStamp(stamp.json)).get<QuorexHttpResponse<Json>>();
        EXPECT_FALSE(reply.DeltaTimestamp().has_value()) << reply.Timestamp;
    }
    const auto big = Json::parse(EnvelopeWithStamp("1e300")).get<QuorexHttpResponse<Json>>();
    EXPECT_EQ(big.Timestamp, INT64_MAX) << "pinned to the end of the range";
    const auto small = Json::parse(EnvelopeWithStamp("-1e300")).get<QuorexHttpResponse<Json>>();
    EXPECT_EQ(small.Timestamp, INT64_MIN);
}

TEST(ServiceTimestamp, AStampInsideTheWindowGivesTheOffsetAgainstUtc) {
    const std::int64_t ahead = ServiceClock::UtcNowMilliseconds() + 90'000;
    const auto reply = Json::parse(EnvelopeWithStamp(std::to_string(ahead))).get<QuorexHttpResponse<Json>>();
    ASSERT_TRUE(reply.DeltaTimestamp().has_value());
    // The offset is taken against a later clock reading than the one above, so it may fall
    // slightly short of 90 s.
    EXPECT_NEAR(static_cast<double>(*reply.DeltaTimestamp()), 90'000.0, 5'000.0);
    EXPECT_THROW(Json::parse(EnvelopeWithStamp("\"soon\"")).get<QuorexHttpResponse<Json>>(), std::exception)
        << "a time stamp that is no number is a malformed reply like any mistyped member";
}

// A stand-in service whose every reply, the device binding included, carries the hostile stamp:
// the session must start with its clock where it was, say why in the log, and sign on sanely.
TEST(ServiceTimestamp, TheSessionIgnoresAndLogsAHostileStampAndKeepsTheTrueClock) {
    for (const HostileStamp& stamp : kHostileStamps) {
        SCOPED_TRACE(stamp.name);
        CannedHttpServer server;
        server.Reply(200, EnvelopeWithStamp(stamp.json));
        DeviceFolder folder;
        ServiceRun run(folder, server.BaseUrl(), "device-A");
        // Must be capturing before StartInit, since the stamp arrives during the start-up.
        engine::ScopedLogCapture log;
        run.StartInit(R"({"ControlDataVersion":1,"ControlData":"shipped"})");
        ASSERT_TRUE(run.WaitForSuccess());
        EXPECT_EQ(run.Successes.front(), "account-1");
        EXPECT_TRUE(log.Contains("Ignored the service time stamp")) << "the ignored stamp is logged";
        const std::int64_t drift = run.Session().RemoteUtcTimestamp() - ServiceClock::UtcNowMilliseconds();
        EXPECT_LT(std::abs(drift), 5'000) << "the service clock stays the device's UTC";
    }
}

}  // namespace
}  // namespace QuorexCloud
