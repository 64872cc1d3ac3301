/*
 * Tests the limits the service puts on connections: how many it admits, how long it waits for
 * them, and how it lets them go. The admission counter is checked alone first, then through real
 * sockets that send raw, partial or no requests. Connections are opened from several loopback
 * addresses, since the service counts them by client address. After connections are cut or turned
 * away, an ordinary request checks that the service still answers.
 */
#include "server/ClientAdmission.h"
#include "server/RawConnection.h"
#include "server/ServiceFixture.h"

#include <future>
#include <memory>
#include <thread>

namespace lumbra::server::test {
namespace {

using namespace std::chrono_literals;

TEST(ClientAdmissionTest, BoundsEachClientAndTheTotal) {
    // Two for each client, three in total. The third "a" fails on its own limit. After "b" the
    // total is reached, so "c" fails although it holds nothing.
    ClientAdmission admission(2, 3);
    EXPECT_TRUE(admission.TryAdmit("a"));
    EXPECT_TRUE(admission.TryAdmit("a"));
    EXPECT_FALSE(admission.TryAdmit("a"));
    EXPECT_TRUE(admission.TryAdmit("b"));
    EXPECT_FALSE(admission.TryAdmit("c"));
    admission.Release("a");
    EXPECT_TRUE(admission.TryAdmit("c"));
    // Here "a" holds only one place, so it is the total that refuses it: its freed place has gone
    // to "c".
    EXPECT_FALSE(admission.TryAdmit("a"));
    EXPECT_EQ(admission.Open(), 3u);
    // Releasing an address that holds nothing changes nothing.
    admission.Release("nobody");
    EXPECT_EQ(admission.Open(), 3u);
}

class ConnectionServerTest : public ServiceTest {
  protected:
    // The time-outs are short so that the tests can wait for them, and the limits are small enough
    // to be filled by 16 sockets.
    void SetUp() override {
        ServiceSettings settings = WithDatabase(TestSettings());
        settings.maxConnections = 16;
        settings.maxConnectionsPerClient = 4;
        settings.headerTimeoutMs = 300;
        settings.idleTimeoutMs = 300;
        settings.requestTimeoutMs = 300;
        StartService(settings);
    }
    Reply Config() { return Get("/application/config?appId=" + std::string(kAppId)); }
};

TEST_F(ConnectionServerTest, SlowAndIdleConnectionsAreCutAtTheirTimeOuts) {
    struct Case {
        const char* name;
        std::string sent;
        // Sent again every 50 ms, as a slow client keeps a connection alive.
        std::string trickle;
        int status;
    };
    // Status 0 stands for a connection closed without any reply: a client that sent nothing gets
    // no answer, while a started request gets 408.
    const std::vector<Case> cases = {
        {"idle", "", "", 0},
        {"slow headers", "GET /application/config HTTP/1.1\r\n", "X", 408},
        {"slow body", "POST /logEvent/logEvent HTTP/1.1\r\nContent-Length: 100\r\n\r\n[", " ", 408},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RawConnection connection(service->Port(), "127.0.0.2");
        connection.Send(test.sent);
        bool closed = false;
        // Sixty rounds of up to 50 ms give about three seconds, ten times the time-out. The
        // trickled bytes come far more often than every 300 ms, so the cut shows that the limit
        // covers the whole headers or body and does not start again with each byte.
        for (int i = 0; i < 60 && !closed; ++i) {
            if (!test.trickle.empty()) {
                connection.Send(test.trickle, 10ms);
            }
            closed = connection.ClosedByService(50ms);
        }
        EXPECT_TRUE(closed);
        EXPECT_EQ(StatusOf(connection.Reply(0ms)), test.status) << connection.Reply(0ms);
    }
    EXPECT_EQ(Config().status, 200);
}

TEST_F(ConnectionServerTest, ConnectionsPastTheTotalAreTurnedAwayUntilIdleOnesAreCut) {
    ServiceSettings settings = lastSettings;
    // Raised from 300 ms so that the first connections are still open when the last one has been
    // refused.
    settings.idleTimeoutMs = 1000;
    StartService(settings);
    std::vector<std::unique_ptr<RawConnection>> idle;
    // Four addresses with four connections each make 16, exactly the total, and no address goes
    // past its own limit of four. The refusal below can therefore come only from the total.
    for (int client = 10; client < 14; ++client) {
        for (int i = 0; i < 4; ++i) {
            idle.push_back(
                std::make_unique<RawConnection>(service->Port(), "127.0.0." + std::to_string(client)));
        }
    }
    // Accepted after all the others, so it finds every slot held.
    RawConnection refused(service->Port(), "127.0.0.20");
    EXPECT_EQ(StatusOf(refused.Reply(2s)), 503);
    // Turning the newcomer away must not cost any of the held connections its place.
    for (auto& connection : idle) {
        EXPECT_FALSE(connection->ClosedByService(0ms));
    }
    // Waits longer than the idle time-out of one second; once these are cut, their places are free
    // for the request below.
    for (auto& connection : idle) {
        EXPECT_TRUE(connection->ClosedByService(3s));
    }
    EXPECT_EQ(Config().status, 200);
}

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
    // The requests carry no signature, so each is answered with 401, which is easy to count. The
    // last one also asks for the connection to be closed, which marks the end of the replies.
    const std::string one = "GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    pipelined.Send(one + one +
                   "GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string replies = pipelined.Reply(3s);
    size_t count = 0;
    // Searches on from just past each match, so every status line is counted once.
    for (size_t at = replies.find("HTTP/1.1 401"); at != std::string::npos;
         at = replies.find("HTTP/1.1 401", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 3u) << replies;
}

// The game quits with its connection to the embedded service still kept alive: stopping the
// service cuts that connection (and one half-way through its headers) instead of waiting out
// their time-outs, which are set here far beyond the test's patience.
TEST_F(ConnectionServerTest, StoppingCutsIdleAndHalfSentConnectionsAtOnce) {
    ServiceSettings settings = lastSettings;
    // Ten minutes, against the 30 seconds the test allows for stopping: a Stop that waited for
    // either time-out would fail clearly.
    settings.idleTimeoutMs = 600'000;
    settings.headerTimeoutMs = 600'000;
    StartService(settings);
    httplib::Client client("127.0.0.1", service->Port());
    client.set_keep_alive(true);
    const auto reply =
        client.send(SignedRequest(Input("GET", "/application/config?appId=" + std::string(kAppId))));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    RawConnection idle(service->Port());
    RawConnection halfSent(service->Port(), "127.0.0.2");
    halfSent.Send("GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    // Shows that the connection is open before the stop, so that its closing afterwards can be put
    // down to Stop.
    EXPECT_FALSE(idle.ClosedByService(100ms));

    // Stop runs on another thread so that its duration can be limited here. The future's
    // destructor still waits for it, so the thread never outlives the service it uses.
    auto stopped = std::async(std::launch::async, [this] { service->Stop(); });
    ASSERT_EQ(stopped.wait_for(30s), std::future_status::ready) << "Stop waited for a connection";
    EXPECT_FALSE(service->Running());
    EXPECT_TRUE(idle.ClosedByService(5s));
    EXPECT_TRUE(halfSent.ClosedByService(5s));
}

}  // namespace
}  // namespace lumbra::server::test
