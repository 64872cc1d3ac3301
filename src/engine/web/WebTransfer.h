#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "engine/async/TaskCompletionSource.h"
#include "engine/web/CurlHandles.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebResponse.h"

namespace engine {

// One request in flight: its easy handle and everything libcurl reads from or writes into
// while it runs. It stays at one address (libcurl keeps pointers into it), so it is neither
// copied nor moved.
class WebTransfer {
  public:
    // A reply past `maxReplyBytes` (headers and body) fails the transfer with WebError::TooLarge.
    WebTransfer(TaskCompletionSource<WebResponse> source, std::size_t maxReplyBytes);
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Sets every option; returns why the request cannot be sent, or an empty text.
    std::string Prepare(WebRequest request, curl::Url url, bool loopback);

    CURL* Handle() const { return mEasy.get(); }

    // The reply once libcurl reports the transfer done with `result`.
    WebResponse Finish(CURLcode result);

    TaskCompletionSource<WebResponse>& Source() { return mSource; }

  private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    // Counts `bytes` more of the reply; false (and the transfer marked too large) past the limit.
    bool Admit(std::size_t bytes);

    TaskCompletionSource<WebResponse> mSource;
    curl::Easy mEasy;
    curl::Url mUrl;
    curl::List mHeaders;
    std::string mBody;
    WebResponse mResponse;
    std::size_t mMaxReplyBytes;
    std::size_t mReplyBytes = 0;
    bool mTooLarge = false;
    char mErrorText[CURL_ERROR_SIZE] = {};
};

WebResponse WebFailure(WebError error, std::string message);

}  // namespace engine
