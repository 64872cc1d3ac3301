/*
 * Keeps the request handlers sorted as they are registered and uses them to build each request
 * before the transport sees it. Request calls BuildRequest, which layers defaults, per-call
 * headers and handler edits in that order, then hands the result to the subclass's
 * RequestInternal.
 */
#include "service/http/HttpClientAbstract.h"

#include <algorithm>

namespace QuorexCloud {

HttpClientAbstract::HttpClientAbstract(std::vector<std::shared_ptr<IHttpRequestHandler>> handlers,
                                       HttpRequestOptions defaultOptions)
    : mDefaultOptions(std::move(defaultOptions)) {
    // Going through AddHttpRequestHandler sorts the given handlers and drops null ones. During
    // construction the call resolves to this class's version, not to an override further down.
    for (auto& handler : handlers) {
        AddHttpRequestHandler(std::move(handler));
    }
}

void HttpClientAbstract::AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler) {
    if (!handler) {
        return;
    }
    // Inserting after every handler of the same or a lower order keeps registration order for
    // equal orders, so sending never has to sort.
    const auto position =
        std::upper_bound(mHandlers.begin(), mHandlers.end(), handler->Order(),
                         [](int order, const auto& existing) { return order < existing->Order(); });
    // With orders 1, 5, 9 a new 5 lands just before the 9. The handler is moved only here, since
    // the search above still reads its Order.
    mHandlers.insert(position, std::move(handler));
}

HttpRequest HttpClientAbstract::BuildRequest(std::string method, std::string url,
                                             std::optional<std::string> data,
                                             const HttpHeaders& additionalHeaders) {
    HttpRequest request;
    // Handlers write into this copy, so their changes do not carry over to the next request.
    request.Options = mDefaultOptions.Clone();
    for (const auto& [name, value] : additionalHeaders) {
        // A per-call header replaces a default of the same name.
        request.Options.Headers.Set(name, value);
    }
    request.Body = std::move(data);
    request.Url = std::move(url);
    request.Method = std::move(method);
    // Runs last, so handlers see the final URL, body and method, and each one sees the changes of
    // those before it.
    for (const auto& handler : mHandlers) {
        handler->PrepareRequest(request);
    }
    return request;
}

engine::Task<HttpOriginalResponse<std::string>> HttpClientAbstract::Request(std::string method,
                                                                            std::string url,
                                                                            std::optional<std::string> data,
                                                                            HttpHeaders additionalHeaders) {
    // If a handler throws, the coroutine ends here and RequestInternal is not reached.
    HttpRequest request = BuildRequest(std::move(method), std::move(url), std::move(data), additionalHeaders);
    co_return co_await RequestInternal(std::move(request));
}

}  // namespace QuorexCloud
