#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/Task.h"
#include "service/http/HttpHeaders.h"
#include "service/http/HttpOriginalResponse.h"
#include "service/http/IHttpRequestHandler.h"
#include "service/json/JsonFields.h"

namespace QuorexCloud {

class IHttpClient {
  public:
    virtual ~IHttpClient() = default;

    virtual void AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler) = 0;

    // Sends one request; the reply body comes back as text. A reply that is not a success has
    // its status and the transport's error text, and an empty body. Throws (faults the task)
    // when a handler refuses the request.
    virtual engine::Task<HttpOriginalResponse<std::string>> Request(std::string method, std::string url,
                                                                    std::optional<std::string> data,
                                                                    HttpHeaders additionalHeaders) = 0;

    // The same with a successful reply parsed as JSON into T; a body that does not parse as a T
    // faults the task.
    template <class T>
    engine::Task<HttpOriginalResponse<T>> Get(std::string requestUrl, HttpHeaders additionalHeaders = {}) {
        return Parsed<T>(Request("GET", std::move(requestUrl), std::nullopt, std::move(additionalHeaders)));
    }
    template <class T>
    engine::Task<HttpOriginalResponse<T>> Post(std::string requestUrl, std::optional<std::string> data,
                                               HttpHeaders additionalHeaders = {}) {
        return Parsed<T>(
            Request("POST", std::move(requestUrl), std::move(data), std::move(additionalHeaders)));
    }

  private:
    template <class T>
    static engine::Task<HttpOriginalResponse<T>> Parsed(
        engine::Task<HttpOriginalResponse<std::string>> sending) {
        HttpOriginalResponse<std::string> raw = co_await std::move(sending);
        HttpOriginalResponse<T> response;
        response.StatusCode = raw.StatusCode;
        response.StatusMessage = std::move(raw.StatusMessage);
        if (raw.StatusCode == 200) {
            ParseOutsideJson(raw.Body).get_to(response.Body);
        }
        co_return response;
    }
};

}  // namespace QuorexCloud
