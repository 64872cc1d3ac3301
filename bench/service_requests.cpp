// Signed requests per second from the service client to the reference service on loopback:
// signing, the engine's web requests, the service's signature check and reply, and parsing the
// envelope, one request at a time and with several in flight.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/web/WebClient.h"
#include "server/ReferenceService.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/model/AccountBindingDtos.h"
#include "service/session/ServiceClock.h"
#include "service/signing/QuorexSignatureHttpRequestHandler.h"

namespace {

using namespace QuorexCloud;

// Shared by the service settings and the client's signer below; if they differed, the signature
// check would not match and the failures counter would show it.
constexpr const char* kAppId = "1234567890123456789";
constexpr const char* kAppKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kPrefix = "BENCHX";

// The service and a signing client in one process. The service is declared first and so destroyed
// last, after the web client that talks to it.
struct Loopback {
    std::unique_ptr<lumbra::server::ReferenceService> service;
    engine::WebClient web;
    HttpUtility http{std::make_shared<EngineWebRequestHttpClient>(web)};
    std::string url;

    Loopback() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        lumbra::server::ServiceSettings settings;
        settings.appId = kAppId;
        settings.appKey = kAppKey;
        settings.signingPrefix = kPrefix;
        settings.configJson =
            R"({"Id":1,"AppId":1234567890123456789,"ControlData":"a,b\n1,2\n","ControlDataVersion":1})";
        service = std::make_unique<lumbra::server::ReferenceService>(settings);
        service->Start();
        http.AddHttpRequestHandler(std::make_shared<QuorexSignatureHttpRequestHandler>(
            kAppId, kAppKey, "0.0.6", kPrefix, [] { return ServiceClock::UtcNowMilliseconds(); }));
        // Read after Start, once the service is running. The path is appended without a slash, so
        // the base address has to end in one.
        url = service->BaseUrl() + "thirdPartyUser/bind";
    }

    // Returns a task that is still under way; the caller has to pump web until it completes.
    engine::Task<QuorexHttpResponse<ThirdPartyBindResponseInfo>> Bind() {
        ThirdPartyBindRequestInfo request;
        request.Type = "Device";
        request.AppId = "Others";
        request.DeviceId = "bench-device";
        request.UserId = "bench-device";
        return http.Post<ThirdPartyBindResponseInfo>(url, request);
    }
};

// Each iteration sends a batch and waits for all of it. With Arg(6), six requests are started
// before the first wait, and the next batch starts only when the sixth is done, so 100 iterations
// count as 600 items.
void BM_SignedRequests(benchmark::State& state) {
    Loopback loopback;
    const auto inFlight = static_cast<std::size_t>(state.range(0));
    std::vector<engine::Task<QuorexHttpResponse<ThirdPartyBindResponseInfo>>> tasks;
    std::int64_t failures = 0;
    for (auto _ : state) {
        tasks.clear();
        for (std::size_t i = 0; i < inFlight; ++i) {
            tasks.push_back(loopback.Bind());
        }
        for (auto& task : tasks) {
            while (!task.IsCompleted()) {
                // Pumping for one task moves the others along too, so later tasks in the batch may
                // already be complete when their turn comes.
                loopback.web.Pump();
            }
            // The result is read only after completion. An unsuccessful reply is counted and the
            // run goes on, so read the rate together with this counter.
            failures += task.Result().IsSuccessful ? 0 : 1;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inFlight));
    state.counters["failures"] = static_cast<double>(failures);
}
BENCHMARK(BM_SignedRequests)->Arg(1)->Arg(6)->UseRealTime();

}  // namespace
