#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Task.h"
#include "engine/web/WebResponse.h"
#include "framework/core/callback/LuGameAction.h"
#include "framework/core/container/ExDictionary.h"
#include "framework/core/util/TextureUtil.h"
#include "framework/core/web/WebForm.h"
#include "framework/core/web/WebRequestState.h"

namespace engine {
class WebClient;
}

namespace Vrel {

// One pooled request of the web module: what to send, how often to try, whom to tell. Its
// generation changes each time it goes back to the pool, so an old handle can tell that the
// record now belongs to another request.
class WebRequestOperation {
  public:
    static constexpr std::string_view kDefaultUserAgent =
        "Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US; rv:1.9.2.13) Chrome/88.0.4324.146 Safari/537.36";
    static constexpr int kDefaultCount = 3;

    WebRequestOperation() = default;
    WebRequestOperation(const WebRequestOperation&) = delete;
    WebRequestOperation& operator=(const WebRequestOperation&) = delete;

    // The pool's get step: no time-out, three attempts, waiting for its first send.
    void Prepare();
    // The pool's release step: forgets everything it was given and drops a request in flight
    // (whose reply then reaches nobody).
    void Dispose();

    void SetCount(int pCount) { mLeftCount = pCount; }
    void SetTimeOut(int pTime) { mTimeOut = pTime; }
    void SetHeader(const ExDictionary<std::string, std::string>& pHeader) { mHeader = pHeader; }
    void SetBody(WebForm pForm);
    void SetBody(std::string pPostData);
    void SetBody(const ExDictionary<std::string, std::string>& pBody, int pType);
    void OnComplete(LuGameAction<std::string> pCallback) { mTextCallback = std::move(pCallback); }
    void OnComplete(LuGameAction<std::vector<std::uint8_t>> pCallback) {
        mDataCallback = std::move(pCallback);
    }
    void OnComplete(LuGameAction<std::shared_ptr<Texture>> pCallback) {
        mTextureCallback = std::move(pCallback);
    }

    WebRequestState state() const { return mState; }
    const std::string& url() const { return mUrl; }
    int leftCount() const { return mLeftCount; }
    std::uint32_t generation() const { return mGeneration; }
    // After delivery: whether the last attempt failed, its HTTP status (0 when no reply came)
    // and what went wrong, in words.
    bool isError() const { return mFailed; }
    long statusCode() const { return mStatusCode; }
    const std::string& error() const { return mError; }

  private:
    friend class WebRequestManager;

    // One attempt: spends an attempt, builds the request and hands it to the client.
    void Send(engine::WebClient* pClient);
    // The attempt in flight has ended: retries a failure while attempts are left, else delivers.
    void Complete(engine::WebClient* pClient);
    void Deliver(const engine::WebResponse* pReply);
    bool RequestDone() const { return mRequest && mRequest->IsCompleted(); }

    WebRequestState mState = WebRequestState::Prepare;
    std::string mUrl;
    std::optional<ExDictionary<std::string, std::string>> mHeader;
    std::optional<std::string> mBody;
    int mTimeOut = 0;
    std::optional<WebForm> mForm;
    int mLeftCount = kDefaultCount;
    LuGameAction<std::string> mTextCallback;
    LuGameAction<std::vector<std::uint8_t>> mDataCallback;
    LuGameAction<std::shared_ptr<Texture>> mTextureCallback;
    std::optional<engine::Task<engine::WebResponse>> mRequest;
    bool mFailed = false;
    long mStatusCode = 0;
    std::string mError;
    std::uint32_t mGeneration = 0;
};

}  // namespace Vrel
