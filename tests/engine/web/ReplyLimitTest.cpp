#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/web/LoopbackServer.h"
#include "engine/web/WebClient.h"

namespace engine {
namespace {

using testing::LoopbackServer;

WebResponse Fetch(WebClient& client, const std::string& url, double timeoutSeconds = 20) {
    auto task = client.Send({WebMethod::Get, url, {}, {}, timeoutSeconds});
    for (int pumps = 0; pumps < 30000 && !task.IsCompleted(); ++pumps) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(task.IsCompleted()) << "the request never completed";
    return task.IsCompleted() ? task.Result() : WebResponse{};
}

TEST(WebReplyLimit, TheDefaultLimitIsAFewMegabytes) {
    const WebClient client;
    EXPECT_GE(client.Settings().maxReplyBytes, 1u << 20);
    EXPECT_LE(client.Settings().maxReplyBytes, 16u << 20);
}

// Sized and chunked replies both: one under the limit arrives whole, one over it fails with the
// limit in the message and nothing of the body kept.
TEST(WebReplyLimit, AReplyPastTheLimitFailsAsTooLargeAndOneUnderItArrivesWhole) {
    LoopbackServer server;
    WebClient client(WebClientSettings{256 * 1024});
    struct Case {
        const char* path;
        bool tooLarge;
    };
    for (const Case& c : {Case{"/bytes/100000", false}, Case{"/chunked/100000", false},
                          Case{"/bytes/300000", true}, Case{"/chunked/300000", true}}) {
        SCOPED_TRACE(c.path);
        const WebResponse response = Fetch(client, server.Url(c.path));
        if (c.tooLarge) {
            EXPECT_EQ(response.error, WebError::TooLarge);
            EXPECT_NE(response.errorMessage.find("262144 bytes"), std::string::npos) << response.errorMessage;
            EXPECT_TRUE(response.body.empty());
        } else {
            EXPECT_EQ(response.error, WebError::None) << response.errorMessage;
            EXPECT_EQ(response.body.size(), 100000u);
        }
    }
}

// A reply without an announced length that would never end is cut off near the limit: the client
// stops reading long before the server has sent its 200 MB.
TEST(WebReplyLimit, AnEndlessChunkedReplyIsCutOffNearTheLimit) {
    LoopbackServer server;
    WebClient client(WebClientSettings{1024 * 1024});
    const WebResponse response = Fetch(client, server.Url("/chunked/209715200"));
    EXPECT_EQ(response.error, WebError::TooLarge);
    EXPECT_LT(server.BytesServed(), 64u * 1024 * 1024) << "the client kept reading after the limit";
}

TEST(WebReplyLimit, ABodyThatStallsAfterItsStatusTimesOut) {
    LoopbackServer server;
    WebClient client;
    const WebResponse response = Fetch(client, server.Url("/stall-body"), 0.5);
    EXPECT_EQ(response.error, WebError::TimedOut);
    EXPECT_EQ(response.statusCode, 200) << "the status line had arrived";
}

}  // namespace
}  // namespace engine
