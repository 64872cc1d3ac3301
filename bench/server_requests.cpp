/*
 * Measures what request signing costs the service, from bare hashing up to a full HTTP exchange.
 * One helper builds and signs requests for both the verifier benchmark, which calls the verifier
 * directly, and the round trip, which sends them to a service running in the same process. Both
 * need a new nonce for each request a given verifier or service sees, and both stop with an error
 * at the first refusal, so failures are not timed as successes.
 */
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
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

// The system clock, because a timestamp header needs wall time; a steady clock's starting point is
// arbitrary.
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
    // The signature header is appended only after the text is built, so it is never part of its
    // own input. std::get throws if the builder returned its other alternative, which ends the run
    // instead of signing nothing.
    const auto canonical = std::get<std::string>(BuildCanonicalRequest(request));
    request.headers.emplace_back("X-Quorex-Signature", LowerHex(HmacSha256(kKey, canonical)));
    return request;
}

// Rebuild the canonical request, check the HMAC and remember the nonce, for a POST with a
// 512-byte body.
void BM_VerifySignedRequest(benchmark::State& state) {
    constexpr int kPool = 1 << 15;
    // One instant serves for signing and for every check, so a request's age is always zero,
    // however long the run lasts.
    const int64_t now = NowMs();
    std::vector<ReceivedRequest> pool;
    for (int i = 0; i < kPool; ++i) {
        // Signed ahead of the timed loop, with nonces 0 to 32767, so that only verification is
        // measured.
        pool.push_back(Signed("POST", "/logEvent/logEvent", kBody, i, now));
    }
    auto verifier = std::make_unique<SignatureVerifier>(kAppId, kKey, 300000, kPool);
    int next = 0;
    for (auto _ : state) {
        // By now the verifier has seen every nonce in the pool, and a second pass would be
        // replays. A new one starts with none, and the swap, including destroying the old one,
        // stays off the clock.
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

// Signed GETs of the configuration over one kept-alive loopback connection.
void BM_SignedConfigRoundTrip(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    ServiceSettings settings;
    settings.appId = kAppId;
    // Drops the six characters of "QRXSIG", which are passed separately as the prefix, while the
    // client signs with the whole of kKey. The count must follow the prefix's length.
    settings.appKey = std::string(kKey).substr(6);
    settings.signingPrefix = "QRXSIG";
    settings.configJson = R"({"Id": 1, "QuorexEvents": ["spin_"], "ControlData": "config\nname,value\n"})";
    // One service lives through the whole loop and every request brings a new nonce, so the
    // capacity is set far above the pool size used earlier.
    settings.nonceCapacity = 10'000'000;
    ReferenceService service(settings);
    service.Start();
    // Created after Start, which comes before the port is read, and destroyed before the service,
    // so the connection closes first.
    httplib::Client client("127.0.0.1", service.Port());
    client.set_keep_alive(true);
    int64_t nonce = 0;
    for (auto _ : state) {
        // Signing happens inside the timed loop here, so the figure includes the client's HMAC as
        // well. The time is read anew for each request because the service runs on the real clock.
        const ReceivedRequest signed_ =
            Signed("GET", std::string("/application/config?appId=") + kAppId, "", nonce++, NowMs());
        httplib::Headers headers;
        for (const auto& [name, value] : signed_.headers) {
            // httplib supplies its own Host for the port in use; the one in the signed list is
            // fixed at 8080 and would be a second, different value.
            if (name != "Host") {
                headers.emplace(name, value);
            }
        }
        const auto reply = client.Get(signed_.target, headers);
        // An empty reply means the exchange itself failed, so it is tested before the status is
        // read.
        if (!reply || reply->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because the service answers on other threads, whose work the benchmark thread's CPU
// time would miss.
BENCHMARK(BM_SignedConfigRoundTrip)->UseRealTime();

}  // namespace
