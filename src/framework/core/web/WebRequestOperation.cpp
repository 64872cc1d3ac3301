/*
 * Carries one pooled web request from its settings to its callbacks. Send turns the stored url,
 * body and headers into an attempt; the manager polls the resulting task and calls Complete once
 * it has ended, which either sends again or hands the outcome to Deliver. The state stays
 * Requesting across retries, and only Deliver sets Complate, by which the manager knows to take
 * the record back. Dispose wipes the request's data while Prepare resets time-out, attempts and
 * state, so a record needs both between two uses.
 */
#include "framework/core/web/WebRequestOperation.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/web/WebClient.h"
#include "framework/core/json/MiJSON.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"

namespace Vrel {
namespace {

// HTTP header names ignore case. The casts matter because std::tolower is undefined for a negative
// char.
bool SameHeaderName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasHeader(const std::vector<engine::WebHeader>& pHeaders, std::string_view pName) {
    return std::any_of(pHeaders.begin(), pHeaders.end(), [pName](const engine::WebHeader& header) {
        return SameHeaderName(header.name, pName);
    });
}

// An answer that arrived intact can still be a failure: 404 or 500 is retried like a broken
// connection, while 399 and below count as success.
bool IsHttpError(long pStatus) {
    return pStatus >= 400;
}

}  // namespace

void WebRequestOperation::Prepare() {
    mTimeOut = 0;
    mLeftCount = kDefaultCount;
    mState = WebRequestState::Prepare;
}

void WebRequestOperation::Dispose() {
    mUrl.clear();
    mHeader.reset();
    mBody.reset();
    mForm.reset();
    mTextCallback = {};
    mDataCallback = {};
    mTextureCallback = {};
    mRequest.reset();
    mFailed = false;
    mStatusCode = 0;
    mError.clear();
    ++mGeneration;
}

// Form and text exclude each other: the kind set first stays and the other is logged and ignored.
// Setting the same kind again replaces it.
void WebRequestOperation::SetBody(WebForm pForm) {
    if (mBody) {
        TLogger::Error("Web request " + mUrl + ": a body text is already set, a form must not be used");
        return;
    }
    mForm = std::move(pForm);
}

void WebRequestOperation::SetBody(std::string pPostData) {
    if (mForm) {
        TLogger::Error("Web request " + mUrl + ": a form is already set, a body text must not be used");
        return;
    }
    mBody = std::move(pPostData);
}

// Type 2 makes one JSON object of string values, type 1 a form; another type changes nothing. This
// overload replaces whatever body was there and resets the other kind, so Send finds one at most.
void WebRequestOperation::SetBody(const ExDictionary<std::string, std::string>& pBody, int pType) {
    if (pType == 2) {
        MiJSONObject object;
        for (const auto& [key, value] : pBody) {
            object.Set(key, MiJSONValue(value));
        }
        mBody = MiJSON::Serialize(MiJSONValue(std::move(object)));
        mForm.reset();
    } else if (pType == 1) {
        WebForm form;
        for (const auto& [key, value] : pBody) {
            form.AddField(key, value);
        }
        mForm = std::move(form);
        mBody.reset();
    }
}

// A retry calls this again, so the stored fields are copied into the request, not moved. The count
// drops first: the default 3 reads 2, 1, 0 after the successive attempts, and Complete stops at 0.
// A count of 0 still sends once.
void WebRequestOperation::Send(engine::WebClient* pClient) {
    --mLeftCount;
    engine::WebRequest request;
    request.url = mUrl;
    if (mForm) {
        request.method = engine::WebMethod::Post;
        request.body = mForm->Encoded();
    } else if (mBody) {
        request.method = engine::WebMethod::Post;
        request.body = *mBody;
    }
    if (mHeader) {
        for (const auto& [name, value] : *mHeader) {
            request.headers.emplace_back(name, value);
        }
    }
    // Defaults fill in only what the caller's headers lack, so a "content-type" given through
    // SetHeader keeps this one out.
    if (mForm && !HasHeader(request.headers, "Content-Type")) {
        request.headers.emplace_back("Content-Type", std::string(WebForm::kContentType));
    }
    if (!HasHeader(request.headers, "User-Agent")) {
        request.headers.emplace_back("User-Agent", std::string(kDefaultUserAgent));
    }
    if (mTimeOut > 0) {
        request.timeoutSeconds = mTimeOut;
    }
    if (!pClient) {
        // An already finished task lets the missing client go through the same polling, retries
        // and delivery as a failed connection.
        engine::WebResponse failure;
        failure.error = engine::WebError::Other;
        failure.errorMessage = "the web module has no web client (no world was attached)";
        mRequest.emplace(engine::Task<engine::WebResponse>::FromResult(std::move(failure)));
        return;
    }
    mRequest.emplace(pClient->Send(std::move(request)));
}

// Needs a finished task in mRequest; the manager checks RequestDone first.
void WebRequestOperation::Complete(engine::WebClient* pClient) {
    // A cancelled request lost its client: there is nobody to send a new attempt to.
    if (mRequest->IsCanceled()) {
        mRequest.reset();
        mFailed = true;
        mError = "the web client went away during the request";
        Deliver(nullptr);
        return;
    }
    engine::WebResponse reply = mRequest->Result();
    mRequest.reset();
    const bool failed = !reply.Succeeded() || IsHttpError(reply.statusCode);
    mStatusCode = reply.statusCode;
    if (!failed) {
        mFailed = false;
        mError.clear();
        Deliver(&reply);
        return;
    }
    mFailed = true;
    mError = reply.Succeeded() ? "HTTP status " + std::to_string(reply.statusCode)
                               : std::string(engine::WebErrorName(reply.error)) + ": " + reply.errorMessage;
    if (mLeftCount < 1) {
        // What a failed reply carried (an error page, most often) is not the content asked for.
        Deliver(nullptr);
        return;
    }
    Send(pClient);
}

// Null means failure and delivers empty content. Callbacks run in the order text, bytes, texture,
// and an exception that leaves one of them skips those after it.
void WebRequestOperation::Deliver(const engine::WebResponse* pReply) {
    const std::string none;
    const std::string& text = pReply ? pReply->body : none;
    try {
        if (mTextCallback) {
            mTextCallback.Invoke(text);
        }
        if (mDataCallback || mTextureCallback) {
            const std::vector<std::uint8_t> bytes(text.begin(), text.end());
            if (mDataCallback) {
                mDataCallback.Invoke(bytes);
            }
            if (mTextureCallback) {
                mTextureCallback.Invoke(bytes.empty() ? nullptr : TextureUtil::ByteToTexture(bytes));
            }
        }
    } catch (const std::exception& error) {
        // The message, then the stack trace, which C++ exceptions do not carry.
        TLogger::Error(error.what());
    } catch (...) {
        TLogger::Error("a web request's callback raised something that is not an exception");
    }
    // Set even after an exception, or the record would never be released. The manager collects it
    // on its next pass, so handles stay readable until then.
    mState = WebRequestState::Complate;
}

}  // namespace Vrel
