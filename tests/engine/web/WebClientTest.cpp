/*
 * Drives WebClient against small servers on the loopback interface and checks what it sends, what
 * it reports and what it refuses. A request makes progress only while the test calls Pump(), so
 * most tests go through Fetch(), which sends and then pumps until the task completes. Requests
 * refused for their address or headers are checked without a single pump, since their tasks must
 * be complete when Send() returns. The last tests cover lifetimes: tasks and coroutines that
 * outlive the client, and a coroutine that sends again while it is being resumed.
 */
#include "engine/web/WebClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/LoopbackServer.h"

namespace engine {
namespace {

using testing::LoopbackServer;

// Pumps like a frame loop until the task completes; returns how many pumps it took, or -1
// if it never completed within the bound (about twenty seconds).
int PumpUntilDone(WebClient& client, const Task<WebResponse>& task, int maxPumps = 20000) {
    // The check comes before the pump, so a task that is already complete gives 0. The check after
    // the loop catches one that completes in the very last pump.
    for (int pumps = 0; pumps < maxPumps; ++pumps) {
        if (task.IsCompleted()) {
            return pumps;
        }
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsCompleted() ? maxPumps : -1;
}

WebResponse Fetch(WebClient& client, WebRequest request) {
    auto task = client.Send(std::move(request));
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // The default response below keeps Result() from being called on an unfinished task.
    EXPECT_GE(PumpUntilDone(client, task), 0) << "the request never completed";
    return task.IsCompleted() ? task.Result() : WebResponse{};
}

// Binds to port 0, so the system picks a free port, reads that port back and closes the socket
// again. Nothing listens there afterwards, so a connection to it is refused.
int ClosedLoopbackPort() {
    int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length);
    close(socketId);
    return ntohs(address.sin_port);
}

TEST(WebClient, SendsEachMethodWithItsHeadersAndBodyAndReadsTheReply) {
    LoopbackServer server;
    WebClient client;
    // The length is given because the text holds a zero byte, where a plain literal would end: 11
    // bytes of JSON, then 0x00 and 0xff make 13. The POST case thus shows that bodies are carried
    // as bytes, not as C strings.
    const std::string bytes("{\"coins\":5}\0\xff", 13);
    struct Case {
        WebMethod method;
        std::string body;
        std::string expectedBody;
    };
    // The GET case sets a body and expects an empty echo: the client must leave it out.
    for (const Case& c : {Case{WebMethod::Get, "ignored for GET", ""}, Case{WebMethod::Post, bytes, bytes},
                          Case{WebMethod::Put, "put body", "put body"}}) {
        SCOPED_TRACE(std::string(WebMethodName(c.method)));
        WebRequest request;
        request.method = c.method;
        request.url = server.Url("/echo");
        request.headers = {{"X-Token", "abc 123"}, {"Content-Type", "application/json"}};
        request.body = c.body;
        request.timeoutSeconds = 10;
        WebResponse response = Fetch(client, request);

        ASSERT_TRUE(response.Succeeded()) << response.errorMessage;
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(response.Header("x-method"), WebMethodName(c.method));
        EXPECT_EQ(response.Header("X-Got-Token"), "abc 123");
        EXPECT_EQ(response.Header("X-Got-Type"), "application/json");
        EXPECT_EQ(response.body, c.expectedBody);
    }
    EXPECT_EQ(client.InFlight(), 0u);
}

// Accepts one connection, keeps the raw request and answers with a fixed reply, so a test can
// see the exact bytes on the wire (the HTTP test server reorders and drops headers).
class OneShotServer {
  public:
    // The socket listens and mPort is known before the thread starts, so Url() is valid and a
    // client can connect as soon as the constructor returns, even if accept() has not run yet.
    explicit OneShotServer(std::string reply) : mReply(std::move(reply)) {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(mListener, 1);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~OneShotServer() {
        // Still joinable means TakeRequest() was not called. The thread may then be blocked in
        // accept(); shutting the listener down makes that call fail, Serve() returns and the join
        // can finish.
        if (mThread.joinable()) {
            shutdown(mListener, SHUT_RDWR);
            mThread.join();
        }
        close(mListener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/raw"; }
    // Waits for the one exchange to end, then hands over what the client sent.
    std::string TakeRequest() {
        // The join is also what makes reading mRequest correct without a lock, as the thread has
        // finished writing it. Call this once, and only after a client has connected: otherwise
        // the join waits in accept(), and a second join throws.
        mThread.join();
        return std::move(mRequest);
    }

  private:
    // Runs on mThread and handles one exchange. It reads up to the blank line that ends the
    // headers and doesn't wait for a body.
    void Serve() {
        int connection = accept(mListener, nullptr, nullptr);
        if (connection < 0) {
            return;
        }
        char buffer[4096];
        // Searches all that has arrived, not just the latest piece, because the four end bytes can
        // be split over two reads.
        while (mRequest.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            mRequest.append(buffer, static_cast<size_t>(got));
        }
        // MSG_NOSIGNAL turns a write to a client that has hung up into an error return; without it
        // SIGPIPE would end the whole test program.
        send(connection, mReply.data(), mReply.size(), MSG_NOSIGNAL);
        close(connection);
    }

    std::string mReply;
    int mListener = -1;
    int mPort = 0;
    std::thread mThread;
    std::string mRequest;
};

TEST(WebClient, KeepsTheOrderOfHeadersBothWaysAndSendsEmptyValues) {
    // Two Set-Cookie headers stand on either side of another one, so a client that merges or sorts
    // headers by name fails the comparison. The spaces around "spaced" must be trimmed.
    OneShotServer server(
        "HTTP/1.1 201 Created\r\nSet-Cookie: a=1\r\nX-Between:  spaced  \r\nSet-Cookie: b=2\r\n"
        "Content-Length: 2\r\nConnection: close\r\n\r\nok");
    WebClient client;
    WebResponse response =
        Fetch(client, {WebMethod::Get,
                       server.Url(),
                       {{"X-Second", "2"}, {"X-First", "1"}, {"X-Empty", ""}, {"X-Last", "z"}},
                       {},
                       10});
    ASSERT_TRUE(response.Succeeded()) << response.errorMessage;
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.body, "ok");
    const std::vector<WebHeader> expectedReply = {{"Set-Cookie", "a=1"},
                                                  {"X-Between", "spaced"},
                                                  {"Set-Cookie", "b=2"},
                                                  {"Content-Length", "2"},
                                                  {"Connection", "close"}};
    EXPECT_EQ(response.headers, expectedReply);

    const std::string sent = server.TakeRequest();
    // Each search includes the line breaks on both sides, so it matches a whole header line.
    // X-Second was given before X-First, so the position checks below would also catch
    // alphabetical sorting.
    const auto second = sent.find("\r\nX-Second: 2\r\n");
    const auto first = sent.find("\r\nX-First: 1\r\n");
    const auto empty = sent.find("\r\nX-Empty:\r\n");
    const auto last = sent.find("\r\nX-Last: z\r\n");
    ASSERT_NE(second, std::string::npos) << sent;
    ASSERT_NE(first, std::string::npos) << sent;
    ASSERT_NE(empty, std::string::npos) << sent;
    ASSERT_NE(last, std::string::npos) << sent;
    EXPECT_LT(second, first);
    EXPECT_LT(first, empty);
    EXPECT_LT(empty, last);
}

TEST(WebClient, PassesErrorStatusesThroughAsReplies) {
    LoopbackServer server;
    WebClient client;
    for (long code : {404L, 500L}) {
        WebResponse response =
            Fetch(client, {WebMethod::Get, server.Url("/status/" + std::to_string(code)), {}, {}, 10});
        // Succeeded() is about the exchange, not the status: a 404 that arrives in full is a
        // success with its code and body intact.
        EXPECT_TRUE(response.Succeeded()) << response.errorMessage;
        EXPECT_EQ(response.statusCode, code);
        EXPECT_EQ(response.body, "code " + std::to_string(code));
    }
}

TEST(WebClient, AClosedPortIsAConnectFailure) {
    WebClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/";
    WebResponse response = Fetch(client, {WebMethod::Get, url, {}, {}, 10});
    EXPECT_EQ(response.error, WebError::ConnectFailed);
    // No reply arrived, so the status stays 0 and the message is the only detail a caller gets.
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_FALSE(response.errorMessage.empty());
}

TEST(WebClient, ASlowServerTimesOutWithinABoundedNumberOfPumps) {
    LoopbackServer server;
    WebClient client;
    auto task = client.Send({WebMethod::Get, server.Url("/slow"), {}, {}, 0.3});
    const int pumps = PumpUntilDone(client, task);
    ASSERT_GE(pumps, 0) << "a time-out must end the request";
    // At about 1 ms a pump, 0.3 s is some 300 pumps; 5000 leaves room for a slow machine yet stays
    // far below the helper's own limit of 20000.
    EXPECT_LT(pumps, 5000) << "the 0.3 s limit took " << pumps << " pumps";
    EXPECT_EQ(task.Result().error, WebError::TimedOut);
}

TEST(WebClient, RefusesAddressesThatWouldLeaveTheMachineInTheClearWithoutAnyTraffic) {
    WebClient client;
    // Some of these only look local: 127.0.0.1.example.com merely begins with a loopback address,
    // and [::2] is one off from [::1]. The others have a public or private network host, another
    // scheme, or no scheme.
    for (const std::string url :
         {"http://example.com/api", "http://10.0.0.1/", "http://127.0.0.1.example.com/", "http://[::2]/",
          "ftp://127.0.0.1/file", "file:///etc/passwd", "no scheme at all", ""}) {
        SCOPED_TRACE(url);
        auto task = client.Send({WebMethod::Get, url, {}, {}, 5});
        // No pump has run yet, so completion here shows that Send() itself refused the address.
        ASSERT_TRUE(task.IsCompleted()) << "a refused address must complete at once";
        EXPECT_EQ(task.Result().error, WebError::Other);
        EXPECT_FALSE(task.Result().errorMessage.empty());
    }
    EXPECT_EQ(client.InFlight(), 0u);
    auto plain = client.Send({WebMethod::Get, "http://example.com/", {}, {}, 5});
    EXPECT_NE(plain.Result().errorMessage.find("example.com"), std::string::npos)
        << plain.Result().errorMessage;
}

TEST(WebClient, LetsEveryLoopbackFormThroughToTheNetwork) {
    WebClient client;
    const std::string port = std::to_string(ClosedLoopbackPort());
    for (const std::string host : {"127.0.0.1", "127.0.0.2", "localhost", "LocalHost", "[::1]"}) {
        SCOPED_TRACE(host);
        WebResponse response =
            Fetch(client, {WebMethod::Get, "http://" + host + ":" + port + "/", {}, {}, 10});
        EXPECT_EQ(response.error, WebError::ConnectFailed) << response.errorMessage;
    }
}

TEST(WebClient, DoesNotFollowARedirectToPlainHttp) {
    LoopbackServer server;
    WebClient client;
    WebResponse response = Fetch(client, {WebMethod::Get, server.Url("/to-http"), {}, {}, 10});
    EXPECT_EQ(response.error, WebError::Other);
    EXPECT_EQ(response.Header("X-Method"), "") << "the redirect target must not be reached";
}

TEST(WebClient, RefusesHeadersThatCouldSmuggleExtraLines) {
    LoopbackServer server;
    WebClient client;
    // Line breaks in a value or a name, a colon in a name and an empty name. The address is an
    // accepted one, so the header alone causes the refusal.
    for (const WebHeader& header : {WebHeader{"X-Token", "a\r\nX-Admin: 1"}, WebHeader{"Bad\nName", "v"},
                                    WebHeader{"Colon:Name", "v"}, WebHeader{"", "v"}}) {
        SCOPED_TRACE(header.name);
        auto task = client.Send({WebMethod::Get, server.Url("/echo"), {header}, {}, 5});
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_EQ(task.Result().error, WebError::Other);
    }
}

TEST(WebClient, ManyConcurrentRequestsAllCompleteWithTheirOwnReplies) {
    LoopbackServer server;
    WebClient client;
    std::vector<Task<WebResponse>> tasks;
    for (int i = 0; i < 60; ++i) {
        tasks.push_back(
            client.Send({WebMethod::Post, server.Url("/echo"), {}, "request " + std::to_string(i), 20}));
    }
    // Nothing has been pumped so far, so all 60 must still be open.
    EXPECT_EQ(client.InFlight(), 60u);
    for (int i = 0; i < 60; ++i) {
        // Pumping for one task moves the others along too, so later tasks may already be complete
        // and need no pumps.
        ASSERT_GE(PumpUntilDone(client, tasks[i]), 0) << "request " << i;
        ASSERT_TRUE(tasks[i].Result().Succeeded()) << tasks[i].Result().errorMessage;
        EXPECT_EQ(tasks[i].Result().body, "request " + std::to_string(i));
    }
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(WebClient, DestroyingTheClientCancelsWhatIsInFlight) {
    LoopbackServer server;
    std::optional<Task<WebResponse>> kept;
    {
        WebClient client;
        kept.emplace(client.Send({WebMethod::Get, server.Url("/slow"), {}, {}, 30}));
        // A dropped request is cleaned up with the rest.
        { auto dropped = client.Send({WebMethod::Get, server.Url("/slow"), {}, {}, 30}); }
        // A few pumps get both requests under way, so the client is destroyed with work in
        // progress rather than with requests it never began.
        for (int i = 0; i < 20; ++i) {
            client.Pump();
        }
        EXPECT_FALSE(kept->IsCompleted());
    }
    // Destroying the client completes the task as cancelled, so whoever still holds it gets an
    // exception from Result() instead of waiting forever.
    ASSERT_TRUE(kept->IsCompleted());
    EXPECT_TRUE(kept->IsCanceled());
    EXPECT_THROW(kept->Result(), TaskCanceled);
}

// An owner that awaits a reply goes away with its client: its code after the await never runs,
// and its frame (with what it holds) is freed rather than leaked.
TEST(WebClient, AwaitersOfADestroyedClientAreCancelledWithoutRunningOn) {
    LoopbackServer server;
    auto held = std::make_shared<int>(7);
    bool ranOn = false;
    {
        WebClient client;
        // The url and the shared pointer are taken by value so that the coroutine frame owns its
        // copies. The frame's copy of the pointer is how the test sees whether the frame is alive.
        auto flow = [](WebClient& web, std::string url, std::shared_ptr<int> keep,
                       bool& after) -> Task<void> {
            co_await web.Send({WebMethod::Get, url, {}, {}, 30});
            after = *keep == 7;
        };
        // Dropped at once: a fire-and-forget request whose caller is gone by the time it ends.
        (void)flow(client, server.Url("/slow"), held, ranOn);
        for (int i = 0; i < 20; ++i) {
            client.Pump();
        }
        // One count for held and one for the copy in the suspended frame.
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_FALSE(ranOn);
    EXPECT_EQ(held.use_count(), 1) << "the cancelled frame was freed";
}

TEST(WebClient, AnAwaitingCoroutineResumesInsidePumpAndMaySendAgain) {
    LoopbackServer server;
    WebClient client;
    // The second Send() runs while Pump() is resuming the coroutine, so the client must accept a
    // new request in the middle of completing another. The strings are parameters, not captures,
    // because the lambda object is gone after this statement while the frame lives on.
    auto flow = [](WebClient& web, std::string first, std::string second) -> Task<std::string> {
        WebResponse a = co_await web.Send({WebMethod::Post, first, {}, "one", 10});
        WebResponse b = co_await web.Send({WebMethod::Post, second, {}, a.body + "+two", 10});
        co_return b.body;
    }(client, server.Url("/echo"), server.Url("/echo"));
    for (int i = 0; i < 20000 && !flow.IsCompleted(); ++i) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_EQ(flow.Result(), "one+two");
}

}  // namespace
}  // namespace engine
