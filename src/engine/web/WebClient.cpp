/*
 * Runs web requests on one libcurl multi handle, or passes them to another source when one is set.
 * Send checks the address, takes a sequence number and registers the transfer under its easy
 * handle. Pump then advances the transfers, gathers the finished ones and passes each to Complete,
 * which tells the observer and resumes the awaiter. A request refused in Send still returns a
 * task, already completed with a failure.
 */
#include "engine/web/WebClient.h"

#include <stdexcept>
#include <string>

#include "engine/async/TaskCompletionSource.h"
#include "engine/core/Log.h"
#include "engine/web/WebTransfer.h"
#include "engine/web/WebUrlPolicy.h"

namespace engine {

WebClient::WebClient(WebClientSettings settings) : mSettings(settings) {
    curl::EnsureGlobalInit();
    mMulti.reset(curl_multi_init());
    if (!mMulti) {
        throw std::runtime_error("libcurl could not create a transfer set");
    }
    curl_multi_setopt(mMulti.get(), CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
}

WebClient::~WebClient() {
    // Set first, so a Send made while tasks are being torn down is refused instead of adding to
    // the map emptied here.
    mClosing = true;
    // Nobody is resumed: the code awaiting a reply belongs to objects that are going away with
    // this client (a session, a screen), so their waiting tasks are cancelled and freed instead.
    while (!mTransfers.empty()) {
        // Taken out one at a time, so no iterator is held while Abandon frees waiting code.
        auto entry = mTransfers.extract(mTransfers.begin());
        std::unique_ptr<WebTransfer> transfer = std::move(entry.mapped());
        curl_multi_remove_handle(mMulti.get(), transfer->Handle());
        TaskCompletionSource<WebResponse> source = transfer->Source();
        transfer.reset();
        source.Abandon();
    }
}

Task<WebResponse> WebClient::Send(WebRequest request) {
    TaskCompletionSource<WebResponse> source;
    Task<WebResponse> task = source.GetTask();
    if (mClosing) {
        source.SetResult(WebFailure(WebError::Cancelled, "the web client was shut down"));
        return task;
    }
    CheckedUrl checked = CheckWebUrl(request.url);
    if (!checked.Allowed()) {
        source.SetResult(WebFailure(WebError::Other, std::move(checked.refusal)));
        return task;
    }
    // Numbered only after the checks, so a refused address uses up no number and later requests
    // keep their place against a recording.
    const std::uint64_t sequence = mNextSequence++;
    if (mSource) {
        mSource->Send(sequence, request, std::move(source));
        return task;
    }
    // The address is copied here because `request` is moved into Prepare below.
    Observed observed{sequence, request.method, mObserver != nullptr ? request.url : std::string()};
    std::string host;
    {
        char* raw = nullptr;
        if (curl_url_get(checked.url.get(), CURLUPART_HOST, &raw, 0) == CURLUE_OK) {
            // The wrapper frees libcurl's string once it has been copied.
            host = curl::String(raw).get();
        }
    }
    auto transfer = std::make_unique<WebTransfer>(source, mSettings.maxReplyBytes);
    std::string problem = transfer->Prepare(std::move(request), std::move(checked.url), IsLoopbackHost(host));
    if (problem.empty() && curl_multi_add_handle(mMulti.get(), transfer->Handle()) != CURLM_OK) {
        problem = "libcurl refused to start the request";
    }
    if (!problem.empty()) {
        transfer.reset();
        source.SetResult(WebFailure(WebError::Other, std::move(problem)));
        return task;
    }
    CURL* easy = transfer->Handle();
    // Keyed by easy handle because that is how libcurl names a finished transfer.
    mTransfers.emplace(easy, std::move(transfer));
    if (mObserver != nullptr) {
        mObserved.emplace(easy, std::move(observed));
    }
    return task;
}

void WebClient::Pump() {
    if (mSource) {
        mSource->Pump();
    }
    // An awaiter resumed by Complete may pump again; the outer pass finishes the list first.
    if (mTransfers.empty() || mPumping) {
        return;
    }
    mPumping = true;
    int running = 0;
    if (CURLMcode performed = curl_multi_perform(mMulti.get(), &running); performed != CURLM_OK) {
        Log::Error(std::string("Web transfers could not advance: ") + curl_multi_strerror(performed));
    }
    mFinished.clear();
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(mMulti.get(), &left)) {
        if (message->msg == CURLMSG_DONE) {
            // Copied out because a message does not outlive curl_multi_remove_handle, which
            // Complete calls.
            mFinished.emplace_back(message->easy_handle, message->data.result);
        }
    }
    for (std::size_t i = 0; i < mFinished.size(); ++i) {
        Complete(mFinished[i].first, mFinished[i].second);
    }
    mPumping = false;
}

void WebClient::Complete(CURL* easy, CURLcode result) {
    auto found = mTransfers.find(easy);
    if (found == mTransfers.end()) {
        return;
    }
    std::unique_ptr<WebTransfer> transfer = std::move(found->second);
    mTransfers.erase(found);
    // The handle must leave the multi set before its transfer is destroyed.
    curl_multi_remove_handle(mMulti.get(), easy);
    WebResponse response = transfer->Finish(result);
    TaskCompletionSource<WebResponse> source = transfer->Source();
    transfer.reset();
    if (auto observed = mObserved.find(easy); observed != mObserved.end()) {
        if (mObserver != nullptr) {
            mObserver->OnReply(observed->second.sequence, observed->second.method, observed->second.url,
                               response);
        }
        // Erased before the awaiter runs: a leftover entry would make emplace ignore a new request
        // whose handle has the same address.
        mObserved.erase(observed);
    }
    // Last: the awaiter runs inside this call and may send, pump or drop anything.
    source.SetResult(std::move(response));
}

}  // namespace engine
