#include "server/RawConnection.h"
#include "server/ServiceFixture.h"

#include <memory>
#include <thread>

namespace lumbra::server::test {
namespace {

using namespace std::chrono_literals;

class ConnectionServerTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceSettings settings = WithDatabase(TestSettings());
        settings.headerTimeoutMs = 300;
        settings.idleTimeoutMs = 300;
        settings.requestTimeoutMs = 300;
        StartService(settings);
    }
    Reply Config() { return Get("/application/config?appId=" + std::string(kAppId)); }
};

TEST_F(ConnectionServerTest, KeptAliveAndPipelinedRequestsAreAllAnswered) {
    httplib::Client client("127.0.0.1", service->Port());
    client.set_keep_alive(true);
    for (int i = 0; i < 3; ++i) {
        const auto reply =
            client.send(SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId))));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
    RawConnection pipelined(service->Port());
    const std::string one = "GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    pipelined.Send(one + one +
                   "GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string replies = pipelined.Reply(3s);
    size_t count = 0;
    for (size_t at = replies.find("HTTP/1.1 401"); at != std::string::npos;
         at = replies.find("HTTP/1.1 401", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 3u) << replies;
}

}  // namespace
}  // namespace lumbra::server::test
