#include "service/http/HttpUtility.h"

#include <stdexcept>

#include "service/http/EngineWebRequestHttpClient.h"

namespace QuorexCloud {
namespace {

engine::WebClient*& InstalledWebClient() {
    static engine::WebClient* web = nullptr;
    return web;
}

}  // namespace

HttpUtility::HttpUtility(std::shared_ptr<IHttpClient> client) : mClient(std::move(client)) {}

void HttpUtility::InstallWebClient(engine::WebClient& web) {
    InstalledWebClient() = &web;
}

HttpUtility& HttpUtility::Shared() {
    static HttpUtility utility = [] {
        if (InstalledWebClient() == nullptr) {
            throw std::logic_error(
                "HttpUtility::InstallWebClient must be called before the first service request");
        }
        return HttpUtility(std::make_shared<EngineWebRequestHttpClient>(*InstalledWebClient()));
    }();
    return utility;
}

void HttpUtility::AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler) {
    mClient->AddHttpRequestHandler(std::move(handler));
}

void HttpUtility::NoteSignatureRefusal(int statusCode) {
    if (statusCode == 200) {
        mSignatureRefusalLogged = false;
    } else if (statusCode == 401 && !mSignatureRefusalLogged) {
        mSignatureRefusalLogged = true;
        engine::Log::Error("the service refuses our signature: check appKey/signingPrefix");
    }
}

}  // namespace QuorexCloud
