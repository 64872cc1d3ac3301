/*
 * Runs the server as a child process and sends it oversized, compressed, header-heavy, ranged,
 * stalled and bulk requests. SetUp starts the child, warms it up and records its peak memory as
 * the baseline. Attack sends raw bytes from another loopback address than the signed requests use,
 * so the limit on connections per client counts the two apart. The peak never falls while the
 * child runs, so one GrowthKb call at the end of a test covers all its cases, but it has to come
 * before the child is terminated.
 */
#include "server/RawConnection.h"
#include "server/ServerProcess.h"
#include "server/ServiceFixture.h"

#include <zlib.h>

#include <fstream>
#include <memory>
#include <thread>

// Each case attacks a lumbra-server child over loopback, scaled down to a few times the limit
// that should stop it, and checks what the child's peak memory grew by and that a signed request
// sent during the attack is still answered promptly.
namespace lumbra::server::test {
namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro above, while Clang is asked through __has_feature. That question needs its
// own nested #if, because a compiler without __has_feature could not parse it as part of the #elif
// condition.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The target is a second; the sanitizer build on a loaded two-core runner gets more room.
constexpr auto kAnswerBound = kSanitized ? 3000ms : 1000ms;
// Passed to the child as --max-body-bytes, so the attacks below can be sized as multiples of it.
constexpr size_t kBodyLimit = 1024 * 1024;
constexpr size_t kMiB = 1024 * 1024;

// VmHWM is the highest resident memory so far, so a spike that has already been freed still shows.
// From a line such as "VmHWM:    5120 kB" substr(6) drops the label, and stoul skips the blanks
// and stops at the unit, giving 5120. The result is 0 when the line cannot be found, as for a
// process that has ended.
size_t PeakKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stoul(line.substr(6));
        }
    }
    return 0;
}

// Compresses at least the given number of zero bytes, rounded up to whole MiB because each round
// feeds one full MiB. In zlib, windowBits also picks the wrapper: 15 gives the zlib format, and
// 31, which is 15 + 16, gives gzip.
std::string Gzip(size_t zeros, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    const std::string input(1024 * 1024, '\0');
    std::string output;
    char buffer[64 * 1024];
    for (size_t done = 0; done < zeros; done += input.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        // The last round has to finish the stream. For 64 MiB that is the round with 63 MiB done,
        // since 63 + 1 reaches 64.
        const int flush = done + input.size() >= zeros ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer means that deflate may hold more output, so it is called
        // again until it leaves room to spare.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, flush);
            output.append(buffer, sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return output;
}

// Frames at least the given number of bytes as HTTP chunks. Chunk sizes are hexadecimal: 10000 is
// 65536, the 64 KiB of each chunk, so 16 MiB takes 256 of them. The chunk of size 0 ends the body.
// To a JSON parser the run of "[" would be ever deeper nesting.
std::string Chunked(size_t bytes) {
    const std::string chunk(64 * 1024, '[');
    std::string body;
    for (size_t done = 0; done < bytes; done += chunk.size()) {
        body += "10000\r\n" + chunk + "\r\n";
    }
    return body + "0\r\n\r\n";
}

class ServiceUnderAttackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The temporary stream is closed at the end of this statement, so the key file is complete
        // before the child starts.
        std::ofstream(folder.File("app.key")) << kAppKey << "\n";
        process = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", "0", "--db", folder.File("service.db"), "--config",
                                     TestConfigPath(), "--app-id", kAppId, "--app-key-file",
                                     folder.File("app.key"), "--signing-prefix", kPrefix, "--max-body-bytes",
                                     std::to_string(kBodyLimit), "--max-connections", "64",
                                     "--max-connections-per-client", "8"},
            // In the sanitizer build, freed memory held in quarantine and stack frames moved to the
            // heap would count as the service's own; its other checks stay on.
            std::vector<std::string>{"ASAN_OPTIONS=detect_stack_use_after_return=0:quarantine_size_mb=0"});
        // Port 0 asks for any free port, and the child prints the one it got as its first line.
        const std::string line = process->FirstLine();
        ASSERT_FALSE(line.empty()) << process->Stderr();
        port = std::stoi(line);
        // Warm up, so that what the first request allocates is not counted against an attack.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(SignedConfig().first, 200);
        }
        baselineKb = PeakKb(process->Pid());
    }

    // Sends one signed GET and returns its status, -1 if no answer came, with the time it took. An
    // empty target stands for the application's config. Each call uses a new client, so the time
    // includes signing and connecting.
    std::pair<int, std::chrono::milliseconds> SignedConfig(const std::string& target = "") {
        SigningInput input;
        input.target = target.empty() ? "/application/config?appId=" + std::string(kAppId) : target;
        input.appId = kAppId;
        input.appKey = kAppKey;
        input.prefix = kPrefix;
        input.timestampMs = NowMs();
        input.nonce = RandomNonce();
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5s);
        client.set_read_timeout(5s);
        const auto start = std::chrono::steady_clock::now();
        const auto reply = client.send(SignedRequest(input));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return {reply ? reply->status : -1, elapsed};
    }

    void TearDown() override {
        // Only requests made through ExpectSignedRequestsServed count towards this.
        RecordProperty("slowest_signed_request_ms", static_cast<int>(slowest.count()));
    }

    void ExpectSignedRequestsServed() {
        const auto [status, elapsed] = SignedConfig();
        EXPECT_EQ(status, 200);
        EXPECT_LT(elapsed, kAnswerBound) << "a signed request took " << elapsed.count() << " ms";
        slowest = std::max(slowest, elapsed);
    }

    // Growth is 0 rather than a wrapped unsigned number when the peak reads no higher than the
    // baseline. A baseline of 9000 and a peak of 12000 give 3000.
    size_t GrowthKb() {
        const size_t peak = PeakKb(process->Pid());
        const size_t growth = peak > baselineKb ? peak - baselineKb : 0;
        RecordProperty("peak_growth_kb", static_cast<int>(growth));
        return growth;
    }

    // Sends the bytes from a client of its own and answers the service's reply.
    std::string Attack(const std::string& bytes, const std::string& source = "127.0.0.2") {
        RawConnection connection(port, source);
        EXPECT_TRUE(connection.Connected());
        // The result is not checked, because the service may refuse and close before all the bytes
        // are out.
        connection.Send(bytes);
        return connection.Reply(5s);
    }

    // Members are destroyed in reverse order, so the child is killed before its folder is removed.
    TempFolder folder;
    std::unique_ptr<ServerProcess> process;
    int port = 0;
    size_t baselineKb = 0;
    std::chrono::milliseconds slowest{0};
};

TEST_F(ServiceUnderAttackTest, BodiesPastTheLimitAreRefusedHoweverTheyAreFramed) {
    // 16 MiB against a limit of 1 MiB. Holding a single such body whole would already break the 8
    // MiB bound on growth at the end.
    const size_t attack = 16 * kBodyLimit;
    const std::string head =
        "POST /logEvent/logEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    // The first case announces no total size, the second gives it up front, and the third names
    // neither a length nor chunks. All must end in the same 413.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(attack)},
        {"sized", head + "Content-Length: " + std::to_string(attack) + "\r\n\r\n" + std::string(attack, '[')},
        {"until closed", head + "Connection: close\r\n\r\n" + std::string(attack, '[')},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StatusOf(Attack(request)), 413);
        ExpectSignedRequestsServed();
    }
    // What the limit implies: one body of about the limit, not the 16 times larger attack.
    EXPECT_LT(GrowthKb(), 8 * 1024u);
}

TEST_F(ServiceUnderAttackTest, CompressedBodiesAreRefusedWithoutInflatingThem) {
    const size_t inflated = 64 * 1024 * 1024;
    // What HTTP calls deflate is the zlib format, hence 15. The "br" body is really gzip data,
    // which is enough here, as the refusal should follow from the Content-Encoding header without
    // decoding anything.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"gzip", Gzip(inflated, 31)},
        {"deflate", Gzip(inflated, 15)},
        {"br", Gzip(inflated, 31)},
    };
    for (const auto& [encoding, body] : cases) {
        SCOPED_TRACE(encoding);
        // The compressed body must itself fit the limit, or a refusal for its size could take the
        // place of the 415.
        ASSERT_LT(body.size(), kBodyLimit);
        const std::string reply =
            Attack("POST /logEvent/logEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: " + encoding +
                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(StatusOf(reply), 415) << reply.substr(0, 200);
        ExpectSignedRequestsServed();
    }
    EXPECT_LT(GrowthKb(), 8 * 1024u);
}

TEST_F(ServiceUnderAttackTest, HeaderFloodsAreRefusedBeforeTheyAreParsed) {
    std::string manyHeaders = "GET /application/config HTTP/1.1\r\n";
    // Each line has 13 bytes plus the digits of its number, about 3.5 MiB in all.
    for (int i = 0; i < 200'000; ++i) {
        manyHeaders += "X-Flood-" + std::to_string(i) + ": v\r\n";
    }
    // The endless request line contains no line break, so the service has to answer without
    // waiting for the line to be complete.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"many headers", manyHeaders + "\r\n"},
        {"over the line limit", "GET / HTTP/1.1\r\n" +
                                    [] {
                                        // 500 lines of 6 bytes are only 3000 bytes, so it is their
                                        // number, not their size, that has to be refused.
                                        std::string lines;
                                        for (int i = 0; i < 500; ++i) {
                                            lines += "a: b\r\n";
                                        }
                                        return lines;
                                    }() +
                                    "\r\n"},
        {"one huge header", "GET / HTTP/1.1\r\nX-Big: " + std::string(4 * kMiB, 'x') + "\r\n\r\n"},
        {"endless request line", "GET /" + std::string(4 * kMiB, 'a')},
    };
    for (const auto& [name, request] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StatusOf(Attack(request)), 431);
        ExpectSignedRequestsServed();
    }
    EXPECT_LT(GrowthKb(), 4 * 1024u);
}

TEST_F(ServiceUnderAttackTest, ARangeHeaderDoesNotEnlargeAReply) {
    // As many parts as fit in one header line the parser accepts.
    std::string ranges = "bytes=0-0";
    // Makes 1501 ranges in 9 + 1500 * 4 = 6009 characters. Answered part by part, each would bring
    // its own part headers for a single byte of content.
    for (int i = 0; i < 1500; ++i) {
        ranges += ",0-0";
    }
    const std::string request =
        "GET /application/config?appId=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    const std::string plain = Attack(request + "\r\n");
    const std::string ranged = Attack(request + "Range: " + ranges + "\r\n\r\n");
    EXPECT_EQ(StatusOf(plain), 401);
    EXPECT_EQ(StatusOf(ranged), 401);
    EXPECT_EQ(ranged.find("multipart/byteranges"), std::string::npos);
    // 64 bytes leave room for small differences between the replies, but not for a list of parts.
    EXPECT_LT(ranged.size(), plain.size() + 64) << ranged.substr(0, 300);

    // A signed request with a Range gets its whole reply too.
    SigningInput input;
    input.target = "/application/config?appId=" + std::string(kAppId);
    input.appId = kAppId;
    input.appKey = kAppKey;
    input.prefix = kPrefix;
    input.timestampMs = NowMs();
    input.nonce = RandomNonce();
    auto signedRequest = SignedRequest(input);
    // Set after signing, since Range is not among the signed headers.
    signedRequest.set_header("Range", "bytes=0-9");
    httplib::Client client("127.0.0.1", port);
    const auto reply = client.send(signedRequest);
    ASSERT_TRUE(reply);
    // A range that was honoured would give 206 and 10 bytes. Status 200, a longer body and JSON
    // that parses show that the whole reply came.
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_GT(reply->body.size(), 10u);
    EXPECT_FALSE(nlohmann::json::parse(reply->body, nullptr, false).is_discarded());
    EXPECT_LT(GrowthKb(), 2 * 1024u);
}

TEST_F(ServiceUnderAttackTest, IdleAndSlowClientsLeaveTheOthersServed) {
    // Each of the three groups has its own source address and so its own share of 8 connections,
    // 24 of the 64 allowed in total. The vectors keep the sockets open, as destroying a connection
    // would end its part in the attack.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 500; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port, "127.0.0.2"));
    }
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.3"));
        // The last header has no line end, so the header section never completes.
        slow.back()->Send("GET /application/config HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    // Whole headers and a body that never comes hold a worker each, but only the client's share.
    std::vector<std::unique_ptr<RawConnection>> slowBodies;
    for (int i = 0; i < 20; ++i) {
        slowBodies.push_back(std::make_unique<RawConnection>(port, "127.0.0.4"));
        // One byte of the 1000 announced.
        slowBodies.back()->Send(
            "POST /logEvent/logEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n[");
    }
    ExpectSignedRequestsServed();
    // A kept-alive client is served too.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SignedConfig().first, 200);
    }

    // Beyond its share, the client's connections are turned away at once.
    const auto until = std::chrono::steady_clock::now() + 2s;
    size_t turnedAway = 0;
    for (auto& connection : idle) {
        // All 500 connections share one deadline of two seconds instead of waiting that long each.
        // Once it has passed, the remaining time is clamped to 0, so the rest are still checked,
        // but without waiting.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        turnedAway += connection->ClosedByService(std::max(left, 0ms)) ? 1 : 0;
    }
    // 500 connections less the share of 8.
    EXPECT_EQ(turnedAway, 492u);
    // The slow ones it kept are cut when their headers take too long, however they trickle in.
    size_t timedOut = 0;
    for (auto& connection : slow) {
        const std::string reply = connection->Reply(5s);
        // With a share of 8, a 408 is expected for the connections that were kept and a 503 for
        // the 22 beyond it. Either is accepted, so the test does not depend on which ones were
        // kept.
        timedOut += StatusOf(reply) == 408 || StatusOf(reply) == 503 ? 1 : 0;
    }
    EXPECT_EQ(timedOut, slow.size());
    EXPECT_LT(GrowthKb(), 8 * 1024u);
}

TEST_F(ServiceUnderAttackTest, ASignedUploadOfManyBadRecordsLogsOneLine) {
    std::string body = "[";
    // With the brackets and the closing empty object this makes 600004 bytes, below the body
    // limit, and 300001 records, none of them usable.
    for (int i = 0; i < 300'000; ++i) {
        body += "0,";
    }
    body += "{}]";
    ASSERT_LT(body.size(), kBodyLimit);
    SigningInput input;
    input.method = "POST";
    input.target = "/logEvent/logEvent";
    input.body = body;
    input.appId = kAppId;
    input.appKey = kAppKey;
    input.prefix = kPrefix;
    input.timestampMs = NowMs();
    input.nonce = RandomNonce();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10s);
    const auto reply = client.send(SignedRequest(input));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    ExpectSignedRequestsServed();
    // Called only to record the growth in the test report; no bound is checked here.
    GrowthKb();

    // Stderr reads to the end of the pipe, so the child has to end first. Status 0 also shows that
    // it handled SIGTERM and shut down by itself; being killed by the signal would give 128 + 15 =
    // 143.
    ASSERT_EQ(process->Terminate(), 0);
    const std::string log = process->Stderr();
    size_t uploadLines = 0;
    // Counts the occurrences of the text, each search starting one character past the last match.
    for (size_t at = log.find("event upload"); at != std::string::npos;
         at = log.find("event upload", at + 1)) {
        ++uploadLines;
    }
    EXPECT_EQ(uploadLines, 1u) << log.substr(0, 500);
    EXPECT_NE(log.find("dropped 300001 of 300001 records"), std::string::npos) << log.substr(0, 500);
}

}  // namespace
}  // namespace lumbra::server::test
