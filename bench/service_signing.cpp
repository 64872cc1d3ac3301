// Signing one service request against the bare cost of the digests it needs: one SHA-256 of
// the body and one HMAC-SHA256 of the canonical text. Target: signing within 3x of the bare cost.
#include <benchmark/benchmark.h>

#include "engine/crypto/Digest.h"
#include "engine/crypto/Hmac.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"

namespace {

using namespace QuorexCloud;

constexpr const char* kUrl = "https://api.example.test/application/config?appId=1234567890123456789";
constexpr const char* kBody = R"({"AccountId":"a1b2c3","Type":"Device","AppId":"Others","DeviceId":"d-42"})";
constexpr const char* kKey = "BENCHX0123456789abcdef0123456789abcdef";

// The logger the game runs with (warnings and up), so the debug lines cost only their filter.
void InstallGameLogger() {
    auto container = std::make_shared<DependencyContainer>();
    container->Build();
    IocContainer::SetContainer(container);
    auto logger = std::make_shared<EngineLogger>();
    logger->SetEnableLogLevel(LogLevel::Warning);
    IocContainer::RegisterInstance<ILogger, EngineLogger>(logger);
}

void BM_SignRequest(benchmark::State& state) {
    InstallGameLogger();
    QuorexSignatureHttpRequestHandler signer("1234567890123456789", "0123456789abcdef0123456789abcdef",
                                             "0.0.6", "BENCHX", [] { return std::int64_t{1700000000000}; });
    for (auto _ : state) {
        HttpRequest request;
        request.Method = "POST";
        request.Url = kUrl;
        request.Body = kBody;
        signer.PrepareRequest(request);
        benchmark::DoNotOptimize(request.Options.Headers.Find("X-Quorex-Signature"));
    }
    IocContainer::SetContainer(nullptr);
}
BENCHMARK(BM_SignRequest);

// The canonical text of the request signed above, so both sides hash the same bytes.
class CanonicalText : public QuorexSignatureHttpRequestHandler {
  public:
    CanonicalText()
        : QuorexSignatureHttpRequestHandler("1234567890123456789", "0123456789abcdef0123456789abcdef",
                                            "0.0.6", "BENCHX", [] { return std::int64_t{1700000000000}; }) {}
    std::string Of(HttpRequest request) { return CanonicalizeAndStamp(request); }
};

const std::string& CanonicalSizedText() {
    static const std::string text = [] {
        HttpRequest request;
        request.Method = "POST";
        request.Url = kUrl;
        request.Body = kBody;
        return CanonicalText().Of(request);
    }();
    return text;
}

void BM_BareDigests(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Sha256(kBody));
        benchmark::DoNotOptimize(engine::HmacSha256(kKey, CanonicalSizedText()));
    }
}
BENCHMARK(BM_BareDigests);

}  // namespace
