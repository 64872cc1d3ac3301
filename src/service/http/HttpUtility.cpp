/*
 * Holds the gateway of the process and limits how often a refused signature is logged.
 * InstallWebClient has to run before the first call to Shared, which builds the HttpUtility once
 * and returns the same one afterwards.
 */
#include "service/http/HttpUtility.h"

#include <optional>
#include <stdexcept>

#include "engine/core/ProcessContext.h"

#include "service/http/EngineWebRequestHttpClient.h"

namespace QuorexCloud {
namespace {

// The process's gateway, made on first use over the web client installed before it.
struct ProcessGateway {
    engine::WebClient* web = nullptr;
    std::optional<HttpUtility> utility;
};

ProcessGateway& Gateway() {
    return engine::ProcessContext::Current().Get<ProcessGateway>();
}

}  // namespace

HttpUtility::HttpUtility(std::shared_ptr<IHttpClient> client) : mClient(std::move(client)) {}

// Only the address is kept, so the web client must outlive the gateway. Once Shared has built the
// utility, installing another client no longer changes which one it uses.
void HttpUtility::InstallWebClient(engine::WebClient& web) {
    Gateway().web = &web;
}

HttpUtility& HttpUtility::Shared() {
    ProcessGateway& gateway = Gateway();
    if (!gateway.utility) {
        if (gateway.web == nullptr) {
            throw std::logic_error(
                "HttpUtility::InstallWebClient must be called before the first service request");
        }
        gateway.utility.emplace(std::make_shared<EngineWebRequestHttpClient>(*gateway.web));
    }
    return *gateway.utility;
}

void HttpUtility::AddHttpRequestHandler(std::shared_ptr<IHttpRequestHandler> handler) {
    mClient->AddHttpRequestHandler(std::move(handler));
}

// For the statuses 401, 401, 200, 401 the first and the last are logged. Other codes, such as 500
// or -1, leave the flag as it is.
void HttpUtility::NoteSignatureRefusal(int statusCode) {
    if (statusCode == 200) {
        mSignatureRefusalLogged = false;
    } else if (statusCode == 401 && !mSignatureRefusalLogged) {
        mSignatureRefusalLogged = true;
        engine::Log::Error("the service refuses our signature: check appKey/signingPrefix");
    }
}

}  // namespace QuorexCloud
