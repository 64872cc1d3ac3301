/*
 * Turns a prepared request into an engine web request, awaits the reply and folds its outcome into
 * one status and message. RequestInternal runs after the base class has applied its defaults and
 * handlers, so the headers, body and timeout it reads are final. The callers above test for
 * exactly 200, which is why each outcome here ends as either 200 or some other number.
 */
#include "service/http/EngineWebRequestHttpClient.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace QuorexCloud {
namespace {

engine::WebMethod MethodOf(const std::string& method) {
    if (method == "GET") {
        return engine::WebMethod::Get;
    }
    if (method == "POST") {
        return engine::WebMethod::Post;
    }
    if (method == "PUT") {
        return engine::WebMethod::Put;
    }
    // The match is case-sensitive, so "get" ends up here too. The throw comes before anything is
    // sent and faults the task.
    throw std::invalid_argument("Unsupported HTTP method: " + method);
}

// Overwrites an entry with exactly this name, so a name that occurs twice in the options goes out
// once, with its last value.
void SetHeader(std::vector<engine::WebHeader>& headers, const std::string& name, const std::string& value) {
    for (engine::WebHeader& header : headers) {
        if (header.name == name) {
            header.value = value;
            return;
        }
    }
    headers.push_back({name, value});
}

}  // namespace

EngineWebRequestHttpClient::EngineWebRequestHttpClient(
    engine::WebClient& web, std::vector<std::shared_ptr<IHttpRequestHandler>> handlers,
    HttpRequestOptions defaultOptions)
    : HttpClientAbstract(std::move(handlers), std::move(defaultOptions)), mWeb(web) {}

engine::Task<HttpOriginalResponse<std::string>> EngineWebRequestHttpClient::RequestInternal(
    HttpRequest request) {
    engine::WebRequest web;
    web.method = MethodOf(request.Method);
    web.url = request.Url;
    // The extra slot is for Content-Type.
    web.headers.reserve(request.Options.Headers.Size() + 1);
    for (const auto& [name, value] : request.Options.Headers) {
        SetHeader(web.headers, name, value);
    }
    // Set after the option headers, so ContentType, or the JSON default when it is empty, replaces
    // a "Content-Type" entry among them.
    SetHeader(
        web.headers, "Content-Type",
        request.Options.ContentType.empty() ? std::string("application/json") : request.Options.ContentType);
    // A GET never carries a body, and an empty one counts as none. Only the body is moved out of
    // the request; its method and URL are still needed for the log line after the await.
    if (request.Body && !request.Body->empty() && web.method != engine::WebMethod::Get) {
        web.body = std::move(*request.Body);
    }
    web.timeoutSeconds = request.Options.Timeout;

    engine::WebResponse reply = co_await mWeb.Send(std::move(web));
    HttpOriginalResponse<std::string> response;
    if (!reply.Succeeded()) {
        // A transfer that broke off (a time-out in the middle of a 200, a reply past the size
        // limit) has no usable body, so it must not pass for a 2xx that the parser then chokes on.
        const bool errorStatus = reply.statusCode >= 300 && reply.statusCode <= 599;
        // A broken transfer with status 503 stays 503, while one that stopped in the middle of a
        // 200 becomes -1.
        response.StatusCode = errorStatus ? static_cast<int>(reply.statusCode) : -1;
        response.StatusMessage = std::string(engine::WebErrorName(reply.error));
        if (!reply.errorMessage.empty()) {
            response.StatusMessage += ": " + reply.errorMessage;
        }
    } else if (reply.statusCode >= 200 && reply.statusCode < 300) {
        // A 201 is reported as 200, because the JSON parsing and the gateway both compare with 200
        // alone.
        response.StatusCode = 200;
        response.Body = std::move(reply.body);
    } else {
        // The exchange itself worked but the status is outside 2xx: a 304 gives "HTTP/1.1 304
        // error", and the reply body is not passed on.
        response.StatusCode = static_cast<int>(reply.statusCode);
        response.StatusMessage = "HTTP/1.1 " + std::to_string(reply.statusCode) + " error";
    }
    if (response.StatusCode != 200) {
        engine::Log::Error("http " + request.Method + " " + request.Url +
                           " failed: " + response.StatusMessage);
    }
    co_return response;
}

}  // namespace QuorexCloud
