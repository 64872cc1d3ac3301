#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/web/CurlHandles.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebResponse.h"
#include "engine/web/WebSource.h"

namespace engine {

class WebTransfer;

struct WebClientSettings {
    // A reply whose headers and body together pass this many bytes fails with WebError::TooLarge
    // as soon as it does, so a runaway or hostile reply cannot take the process's memory.
    std::size_t maxReplyBytes = 4 * 1024 * 1024;
};

// HTTP for the engine on libcurl's multi interface. Send starts a request and returns a task
// for its reply; Pump, called once per frame on the main thread, moves every transfer along
// without blocking and completes the finished ones right there, so awaiters resume on the main
// thread. Transport failures (no connection, time-out, refused address, bad certificate)
// complete the task with a response that carries the error; the task never faults and never
// hangs. Certificates are always verified. Destroying the client cancels what is in flight: the
// tasks awaiting those replies are cancelled without being resumed (engine::TaskCanceled).
class WebClient {
  public:
    // Requests beyond this many to one host wait inside the client for a free connection.
    static constexpr long kMaxConnectionsPerHost = 6;

    explicit WebClient(WebClientSettings settings = {});
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    Task<WebResponse> Send(WebRequest request);
    void Pump();

    std::size_t InFlight() const { return mTransfers.size() + (mSource ? mSource->InFlight() : 0); }
    // From now on every request goes to `source` instead of the network (the program chooses it
    // before the first request; requests already on the network still complete from there).
    void SetSource(std::unique_ptr<WebSource> source) { mSource = std::move(source); }
    WebSource* Source() const { return mSource.get(); }
    // Nullptr stops it; the observer must outlive the client or be taken off first.
    void SetObserver(WebObserver* observer) { mObserver = observer; }
    const WebClientSettings& Settings() const { return mSettings; }

  private:
    void Complete(CURL* easy, CURLcode result);

    struct Observed {
        std::uint64_t sequence;
        WebMethod method;
        std::string url;
    };

    WebClientSettings mSettings;
    curl::Multi mMulti;
    std::unique_ptr<WebSource> mSource;
    WebObserver* mObserver = nullptr;
    std::unordered_map<CURL*, Observed> mObserved;
    std::uint64_t mNextSequence = 0;
    std::unordered_map<CURL*, std::unique_ptr<WebTransfer>> mTransfers;
    // Reused every frame so a steady frame does not allocate.
    std::vector<std::pair<CURL*, CURLcode>> mFinished;
    bool mPumping = false;
    bool mClosing = false;
};

}  // namespace engine
