// libFuzzer target for the service's replies: any reply body, read through the gateway as the
// configuration, binding or is-bound envelope, must give an envelope (failed or not) without a
// crash, an escaping exception or a sanitizer report. A configuration that reads is also taken
// through the local A/B assignment, and every reply's time stamp through the clock offset. The
// first byte picks the kind of reply; the rest is the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "service/http/HttpUtility.h"
#include "service/model/AccountBindingDtos.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/session/AbGroupAssignment.h"

namespace {

// A transport that answers every request at once with a 200 and the fuzzer's body.
class CannedClient : public QuorexCloud::IHttpClient {
  public:
    std::string Body;

    void AddHttpRequestHandler(std::shared_ptr<QuorexCloud::IHttpRequestHandler>) override {}
    engine::Task<QuorexCloud::HttpOriginalResponse<std::string>> Request(std::string, std::string,
                                                                         std::optional<std::string>,
                                                                         QuorexCloud::HttpHeaders) override {
        QuorexCloud::HttpOriginalResponse<std::string> response;
        response.StatusCode = 200;
        response.Body = Body;
        co_return response;
    }
};

template <class T>
QuorexCloud::QuorexHttpResponse<T> Read(QuorexCloud::HttpUtility& http) {
    engine::Task<QuorexCloud::QuorexHttpResponse<T>> task = http.Get<T>("http://127.0.0.1/reply");
    if (!task.IsCompleted()) {
        std::abort();  // the canned transport answers at once, so the gateway must too
    }
    QuorexCloud::QuorexHttpResponse<T> reply = task.Result();
    (void)reply.DeltaTimestamp();
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input runs as a program of its own would: in a fresh process context.
    engine::ProcessContext context;
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    auto client = std::make_shared<CannedClient>();
    client->Body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    QuorexCloud::HttpUtility http(client);
    switch (data[0] % 3) {
        case 0: {
            const auto reply = Read<QuorexCloud::QuorexCoreConfig>(http);
            if (reply.IsSuccessful) {
                std::vector<QuorexCloud::AbGroupDto> groups = reply.Data.AbGroups;
                std::mt19937_64 random(7);
                (void)QuorexCloud::AbGroupAssignment::Assign(reply.Data, groups, reply.Timestamp, random);
                (void)QuorexCloud::Json(reply.Data).dump();
            }
            break;
        }
        case 1:
            (void)Read<QuorexCloud::ThirdPartyBindResponseInfo>(http);
            break;
        default:
            (void)Read<QuorexCloud::IsBoundDto>(http);
            break;
    }
    return 0;
}
