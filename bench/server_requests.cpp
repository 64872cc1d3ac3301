#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "server/CanonicalRequest.h"
#include "server/ReferenceService.h"
#include "server/ServiceCrypto.h"
#include "server/SignatureVerifier.h"

namespace {

using namespace lumbra::server;

constexpr const char* kAppId = "1234567890123456789";
constexpr const char* kKey = "QRXSIG0123456789abcdef0123456789abcdef";
const std::string kBody(512, 'e');

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Signed with the service's own rules: these figures measure cost, the tests prove agreement.
ReceivedRequest Signed(std::string method, std::string target, std::string body, int64_t nonce, int64_t now) {
    ReceivedRequest request{std::move(method), std::move(target), {}, std::move(body)};
    request.headers = {{"Content-Type", "application/json"},
                       {"Host", "127.0.0.1:8080"},
                       {"X-Quorex-AppId", kAppId},
                       {"X-Quorex-Version", "0.0.6"},
                       {"X-Quorex-Timestamp", std::to_string(now)},
                       {"X-Quorex-Nonce", "nonce-" + std::to_string(nonce)}};
    const auto canonical = std::get<std::string>(BuildCanonicalRequest(request));
    request.headers.emplace_back("X-Quorex-Signature", LowerHex(HmacSha256(kKey, canonical)));
    return request;
}

// Rebuild the canonical request, check the HMAC and remember the nonce, for a POST with a
// 512-byte body.
void BM_VerifySignedRequest(benchmark::State& state) {
    constexpr int kPool = 1 << 15;
    const int64_t now = NowMs();
    std::vector<ReceivedRequest> pool;
    for (int i = 0; i < kPool; ++i) {
        pool.push_back(Signed("POST", "/logEvent/logEvent", kBody, i, now));
    }
    auto verifier = std::make_unique<SignatureVerifier>(kAppId, kKey, 300000, kPool);
    int next = 0;
    for (auto _ : state) {
        if (next == kPool) {
            state.PauseTiming();
            verifier = std::make_unique<SignatureVerifier>(kAppId, kKey, 300000, kPool);
            next = 0;
            state.ResumeTiming();
        }
        const VerifyOutcome outcome = verifier->Verify(pool[next++], now);
        if (!outcome.accepted) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
    }
}
BENCHMARK(BM_VerifySignedRequest);

// The bare SHA-256 of the body and HMAC of a canonical-sized text that verification cannot avoid.
void BM_BareHashAndHmac(benchmark::State& state) {
    const std::string canonical(300, 'c');
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sha256(kBody));
        benchmark::DoNotOptimize(HmacSha256(kKey, canonical));
    }
}
BENCHMARK(BM_BareHashAndHmac);

// A client socket from its own loopback address that sends a request's start and no more.
class StalledConnection {
  public:
    StalledConnection(int port, const char* source, std::string_view sent)
        : mFd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) == 0 &&
            ::connect(mFd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
            [[maybe_unused]] const ssize_t ignored = ::send(mFd, sent.data(), sent.size(), MSG_NOSIGNAL);
        }
    }
    ~StalledConnection() { ::close(mFd); }
    StalledConnection(const StalledConnection&) = delete;
    StalledConnection& operator=(const StalledConnection&) = delete;

  private:
    int mFd;
};

ServiceSettings BenchSettings() {
    ServiceSettings settings;
    settings.appId = kAppId;
    settings.appKey = std::string(kKey).substr(6);
    settings.signingPrefix = "QRXSIG";
    settings.configJson = R"({"Id": 1, "QuorexEvents": ["spin_"], "ControlData": "config\nname,value\n"})";
    settings.nonceCapacity = 10'000'000;
    return settings;
}

// Signed GETs of the configuration over one kept-alive loopback connection, while the service
// holds range(0) idle connections from one client, range(0) / 10 clients' slow headers and as many
// bodies that never come.
void BM_SignedConfigRoundTrip(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    ReferenceService service(BenchSettings());
    service.Start();
    std::vector<std::unique_ptr<StalledConnection>> attackers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        attackers.push_back(std::make_unique<StalledConnection>(service.Port(), "127.0.0.2", ""));
    }
    for (int64_t i = 0; i < state.range(0) / 10; ++i) {
        attackers.push_back(
            std::make_unique<StalledConnection>(service.Port(), "127.0.0.3", "GET / HTTP/1.1\r\nX-Slow: "));
        attackers.push_back(std::make_unique<StalledConnection>(
            service.Port(), "127.0.0.4",
            "POST /logEvent/logEvent HTTP/1.1\r\nContent-Length: 1000\r\n\r\n["));
    }
    httplib::Client client("127.0.0.1", service.Port());
    client.set_keep_alive(true);
    int64_t nonce = 0;
    for (auto _ : state) {
        const ReceivedRequest signed_ =
            Signed("GET", std::string("/application/config?appId=") + kAppId, "", nonce++, NowMs());
        httplib::Headers headers;
        for (const auto& [name, value] : signed_.headers) {
            if (name != "Host") {
                headers.emplace(name, value);
            }
        }
        const auto reply = client.Get(signed_.target, headers);
        if (!reply || reply->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignedConfigRoundTrip)->Arg(0)->Arg(300)->Arg(5000)->UseRealTime();

}  // namespace
