#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "engine/web/WebClient.h"
#include "service/http/IHttpClient.h"
#include "service/http/QuorexHttpResponse.h"

namespace QuorexCloud {

// The gateway every service call goes through. It never throws for a transport or service
// failure: the caller always gets an envelope and reads IsSuccessful (Code -1 when no usable
// reply was obtained, the HTTP status for an error reply).
class HttpUtility {
  public:
    explicit HttpUtility(std::shared_ptr<IHttpClient> client);

    // The gateway of the process, on the engine's web requests: created on first use over the
    // web client installed before it. Throws std::logic_error when none was installed.
    static HttpUtility& Shared();
    static void InstallWebClient(engine::WebClient& web);

    void AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler);

    template <class T>
    engine::Task<QuorexHttpResponse<T>> Get(std::string url, HttpHeaders headers = {}) {
        HttpOriginalResponse<QuorexHttpResponse<T>> response = Fallback<T>();
        try {
            response = co_await mClient->Get<QuorexHttpResponse<T>>(std::move(url), std::move(headers));
        } catch (const std::exception& error) {
            engine::Log::Error(error.what());
            response.StatusMessage = error.what();
        }
        co_return GetResponse(std::move(response));
    }

    // `data` is any record with a JSON form; it is sent as the JSON body.
    template <class T, class Data>
    engine::Task<QuorexHttpResponse<T>> Post(std::string url, Data data, HttpHeaders headers = {}) {
        HttpOriginalResponse<QuorexHttpResponse<T>> response = Fallback<T>();
        try {
            std::string body = Json(data).dump();
            response = co_await mClient->Post<QuorexHttpResponse<T>>(std::move(url), std::move(body),
                                                                     std::move(headers));
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("http post error:") + error.what());
            response.StatusMessage = error.what();
        }
        co_return GetResponse(std::move(response));
    }

  private:
    template <class T>
    static HttpOriginalResponse<QuorexHttpResponse<T>> Fallback() {
        HttpOriginalResponse<QuorexHttpResponse<T>> fallback;
        fallback.StatusCode = -1;
        return fallback;
    }

    template <class T>
    QuorexHttpResponse<T> GetResponse(HttpOriginalResponse<QuorexHttpResponse<T>> response) {
        NoteSignatureRefusal(response.StatusCode);
        QuorexHttpResponse<T> envelope = std::move(response.Body);
        if (response.StatusCode == 200) {
            envelope.Code = 200;
            return envelope;
        }
        envelope.Code = response.StatusCode;
        envelope.IsSuccessful = false;
        envelope.Message = std::move(response.StatusMessage);
        return envelope;
    }

    // A 401 means the service does not accept how we sign: every retry will be refused the same
    // way until the settings change, so it is said once, and again only after a request has
    // been accepted in between.
    void NoteSignatureRefusal(int statusCode);

    std::shared_ptr<IHttpClient> mClient;
    bool mSignatureRefusalLogged = false;
};

}  // namespace QuorexCloud
