#pragma once

#include <memory>
#include <vector>

#include "engine/web/WebClient.h"
#include "service/http/HttpClientAbstract.h"

namespace QuorexCloud {

// The transport: the engine's web requests. Any 2xx reply counts as 200 and carries its body;
// an error reply carries its status and the transport's error text; no reply at all (no
// connection, time-out, a reply past the web client's size limit) is status -1 with a message
// that starts with what went wrong ("timed out: ...", "too large: ..."). Each failure is written
// to the engine's error log.
class EngineWebRequestHttpClient : public HttpClientAbstract {
  public:
    explicit EngineWebRequestHttpClient(engine::WebClient& web,
                                        std::vector<std::shared_ptr<IHttpRequestHandler>> handlers = {},
                                        HttpRequestOptions defaultOptions = {});

  protected:
    engine::Task<HttpOriginalResponse<std::string>> RequestInternal(HttpRequest request) override;

  private:
    engine::WebClient& mWeb;
};

}  // namespace QuorexCloud
