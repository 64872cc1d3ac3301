#pragma once

#include <memory>
#include <vector>

#include "service/http/IHttpClient.h"

namespace QuorexCloud {

// Builds each request from the client's defaults, lets the handlers rewrite it in ascending
// order, and leaves the sending to a transport.
class HttpClientAbstract : public IHttpClient {
  public:
    explicit HttpClientAbstract(std::vector<std::shared_ptr<IHttpRequestHandler>> handlers = {},
                                HttpRequestOptions defaultOptions = {});

    void AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler) override;
    engine::Task<HttpOriginalResponse<std::string>> Request(std::string method, std::string url,
                                                            std::optional<std::string> data,
                                                            HttpHeaders additionalHeaders) override;

    std::size_t HandlerCount() const { return mHandlers.size(); }

  protected:
    // Throws what a handler throws.
    HttpRequest BuildRequest(std::string method, std::string url, std::optional<std::string> data,
                             const HttpHeaders& additionalHeaders);
    virtual engine::Task<HttpOriginalResponse<std::string>> RequestInternal(HttpRequest request) = 0;

  private:
    std::vector<std::shared_ptr<IHttpRequestHandler>> mHandlers;  // kept sorted by Order, stable
    HttpRequestOptions mDefaultOptions;
};

}  // namespace QuorexCloud
