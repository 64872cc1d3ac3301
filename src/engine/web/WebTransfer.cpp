/*
 * Carries one HTTP request through libcurl, from its options to the finished reply. Prepare first
 * moves the address, body and header list into the object, because libcurl reads them during the
 * transfer, and registers the two static callbacks with this object as their context. As data
 * arrives, OnHeader and OnBody pass each chunk through Admit, which counts both kinds against one
 * limit, and collect the reply in mResponse. Finish then combines libcurl's result with what was
 * collected and moves the response out. The calls belong in that order, once per object.
 */
#include "engine/web/WebTransfer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {
namespace {

// Without a caller's limit a request still cannot hang: it must connect in time and keep moving.
constexpr long kDefaultConnectSeconds = 30;
constexpr long kStallBytesPerSecond = 1;
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 10;
// Longer limits are as good as none; the clamp keeps the conversion to milliseconds defined.
constexpr double kLongestTimeoutSeconds = 7 * 24 * 3600;

// The length 3 is spelled out because the set itself contains a NUL; built from the bare literal,
// the view would end before it.
bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos;
}

// Returns a view into `text`, so it must be copied before that buffer goes. Text made only of
// blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == text.npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Size-limit failures would come out as Other here, which is why Finish tests for them before
// calling this.
WebError Classify(CURLcode result) {
    switch (result) {
        case CURLE_OK:
            return WebError::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return WebError::ConnectFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return WebError::TimedOut;
        default:
            return WebError::Other;
    }
}

}  // namespace

WebResponse WebFailure(WebError error, std::string message) {
    WebResponse response;
    response.error = error;
    response.errorMessage = std::move(message);
    return response;
}

// curl_easy_init can return null; that passes here and is reported by Prepare, which must
// therefore run before the handle is used.
WebTransfer::WebTransfer(TaskCompletionSource<WebResponse> source, std::size_t maxReplyBytes)
    : mSource(std::move(source)), mEasy(curl_easy_init()), mMaxReplyBytes(maxReplyBytes) {}

std::string WebTransfer::Prepare(WebRequest request, curl::Url url, bool loopback) {
    if (!mEasy) {
        return "out of memory creating a web request";
    }
    CURL* easy = mEasy.get();
    mUrl = std::move(url);
    mBody = std::move(request.body);

    bool callerSetExpect = false;
    for (const WebHeader& header : request.headers) {
        // A line break would start another header line, a NUL would end the text early at c_str(),
        // and a colon in the name would move the point where name and value are split.
        if (header.name.empty() || header.name.find(':') != std::string::npos ||
            HasLineBreakOrNul(header.name) || HasLineBreakOrNul(header.value)) {
            return "invalid request header '" + header.name +
                   "': names need no colon and neither part may hold a line break";
        }
        callerSetExpect = callerSetExpect || curl_strequal(header.name.c_str(), "Expect");
        // libcurl drops a header given as "Name:"; "Name;" is how an empty value is sent.
        const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        if (!curl::Append(mHeaders, line.c_str())) {
            return "out of memory building request headers";
        }
    }
    // A body would otherwise wait a second for a "100 Continue" that many servers never send.
    if (!callerSetExpect && !curl::Append(mHeaders, "Expect:")) {
        return "out of memory building request headers";
    }

    // Every step runs only while `ok` still holds, so the first refused option skips the rest and
    // the single test at the end covers them all. libcurl uses the URL handle in place, so mUrl
    // has to outlive the transfer.
    bool ok = curl_easy_setopt(easy, CURLOPT_CURLU, mUrl.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // Redirects may lead only to https, even when the first address was plain http, so following
    // one cannot continue in the clear.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    // The value 2 makes libcurl match the certificate's name against the host; VERIFYPEER alone
    // checks only the chain.
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    // Stops libcurl from using signals for its time-outs, which do not mix with threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, mErrorText) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, mHeaders.get()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, this) == CURLE_OK;
    // Refuses a reply that announces too long a body before any of it arrives; bodies without a
    // length are counted as they come (Admit).
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mMaxReplyBytes)) ==
                   CURLE_OK;
    if (loopback) {
        // A request to this machine never goes through a proxy from the environment.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
    }
    // A caller's limit replaces the connect and stall limits below. NaN fails this comparison and
    // so gets those defaults.
    if (request.timeoutSeconds > 0) {
        // 2.5 s becomes 2500 and infinity is clamped to 604800000. A tiny limit such as 0.0002 s
        // rounds to 0, which libcurl reads as no limit at all, so the result is raised to 1.
        const long millis =
            std::max(1L, std::lround(std::min(request.timeoutSeconds, kLongestTimeoutSeconds) * 1000.0));
        ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis) == CURLE_OK;
    } else {
        ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kDefaultConnectSeconds) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds) == CURLE_OK;
    }
    switch (request.method) {
        case WebMethod::Get:
            ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
            break;
        // PUT sends its body exactly as POST does, so only the verb is replaced here and the rest
        // comes from the case below.
        case WebMethod::Put:
            ok = ok && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK;
            [[fallthrough]];
        case WebMethod::Post:
            ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
            // The explicit size lets a body with NUL bytes go out whole; without it libcurl would
            // measure the data with strlen.
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                        static_cast<curl_off_t>(mBody.size())) == CURLE_OK;
            // POSTFIELDS does not copy the data, so mBody must stay unchanged until the transfer
            // ends.
            ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, mBody.data()) == CURLE_OK;
            break;
    }
    return ok ? std::string() : "libcurl refused a request option";
}

WebResponse WebTransfer::Finish(CURLcode result) {
    long status = 0;
    curl_easy_getinfo(mEasy.get(), CURLINFO_RESPONSE_CODE, &status);
    mResponse.statusCode = status;
    // When Admit refused a chunk, `result` is just a write error, so the flag tells the real
    // cause. CURLE_FILESIZE_EXCEEDED covers a length announced as over the limit, where Admit may
    // not have refused anything.
    if (mTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        mResponse.error = WebError::TooLarge;
        mResponse.errorMessage =
            "the reply is larger than the client's limit of " + std::to_string(mMaxReplyBytes) + " bytes";
        // clear alone keeps the capacity, so shrink_to_fit asks for the memory back. The status
        // code stays in the response.
        mResponse.body.clear();
        mResponse.body.shrink_to_fit();
        mResponse.headers.clear();
        return std::move(mResponse);
    }
    // Other failures keep what was collected: a time-out halfway through the body still returns
    // the headers and the partial body.
    mResponse.error = Classify(result);
    if (result != CURLE_OK) {
        // The buffer holds libcurl's detailed text when it wrote one; otherwise the general text
        // for the code is used.
        mResponse.errorMessage = mErrorText[0] != '\0' ? mErrorText : curl_easy_strerror(result);
    }
    return std::move(mResponse);
}

// Compares by subtraction because adding first could overflow. mReplyBytes never exceeds the
// limit, so the difference cannot wrap. With a limit of 1000 and 900 counted, 100 more bytes pass
// and 101 are refused.
bool WebTransfer::Admit(std::size_t bytes) {
    if (bytes > mMaxReplyBytes - mReplyBytes) {
        mTooLarge = true;
        return false;
    }
    mReplyBytes += bytes;
    return true;
}

// Both callbacks are called from inside libcurl, so nothing may escape them; returning a
// short count makes libcurl fail the transfer instead.
size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    try {
        auto* transfer = static_cast<WebTransfer*>(self);
        if (!transfer->Admit(size * count)) {
            return 0;
        }
        transfer->mResponse.body.append(data, size * count);
        return size * count;
    } catch (...) {
        // Running out of memory in append ends up here and fails the transfer.
        return 0;
    }
}

size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    try {
        auto* transfer = static_cast<WebTransfer*>(self);
        if (!transfer->Admit(size * count)) {
            return 0;
        }
        auto& headers = transfer->mResponse.headers;
        // libcurl passes one complete header line per call without a terminating NUL, so its
        // length comes from the arguments.
        const std::string_view line(data, size * count);
        // Only the stored headers start afresh; mReplyBytes keeps counting, so earlier replies'
        // headers still use up the limit.
        if (line.starts_with("HTTP/")) {
            // A new status line starts another reply (after a redirect or a "100 Continue").
            headers.clear();
        } else if (const auto colon = line.find(':'); colon != line.npos) {
            // Splits at the first colon, so "X-Id: a:b\r\n" is stored as "X-Id" and "a:b", the
            // trim also removing the line end. Lines without a colon, such as the blank one
            // closing the headers, are counted but not stored.
            headers.push_back(
                {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
        }
        return size * count;
    } catch (...) {
        return 0;
    }
}

}  // namespace engine
