#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/web/WebRequestOperation.h"

namespace Vrel {

// What a caller of the web module holds: its request, checked against the generation it was
// handed out with. Once the request has been delivered and its record returned to the pool (or
// the module has gone), every call through the handle does nothing and the queries read as none.
class IWebOperation {
  public:
    IWebOperation() = default;
    explicit IWebOperation(const std::shared_ptr<WebRequestOperation>& pOperation)
        : mOperation(pOperation), mGeneration(pOperation ? pOperation->generation() : 0) {}

    bool IsNone() const { return !Live(); }

    IWebOperation& SetCount(int pCount) {
        return Apply([&](WebRequestOperation& o) { o.SetCount(pCount); });
    }
    IWebOperation& SetTimeOut(int pTime) {
        return Apply([&](WebRequestOperation& o) { o.SetTimeOut(pTime); });
    }
    IWebOperation& SetHeader(const ExDictionary<std::string, std::string>& pHeader) {
        return Apply([&](WebRequestOperation& o) { o.SetHeader(pHeader); });
    }
    IWebOperation& SetBody(WebForm pForm) {
        return Apply([&](WebRequestOperation& o) { o.SetBody(std::move(pForm)); });
    }
    IWebOperation& SetBody(std::string pPostData) {
        return Apply([&](WebRequestOperation& o) { o.SetBody(std::move(pPostData)); });
    }
    IWebOperation& SetBody(const ExDictionary<std::string, std::string>& pBody, int pType) {
        return Apply([&](WebRequestOperation& o) { o.SetBody(pBody, pType); });
    }
    IWebOperation& OnComplete(LuGameAction<std::string> pCallback) {
        return Apply([&](WebRequestOperation& o) { o.OnComplete(std::move(pCallback)); });
    }
    IWebOperation& OnComplete(LuGameAction<std::vector<std::uint8_t>> pCallback) {
        return Apply([&](WebRequestOperation& o) { o.OnComplete(std::move(pCallback)); });
    }
    IWebOperation& OnComplete(LuGameAction<std::shared_ptr<Texture>> pCallback) {
        return Apply([&](WebRequestOperation& o) { o.OnComplete(std::move(pCallback)); });
    }

    // Readable while the request is live, so inside its callbacks too: a failure delivers empty
    // content, and this is how a callback tells it from an empty reply.
    bool isError() const {
        const auto operation = Live();
        return operation && operation->isError();
    }
    long statusCode() const {
        const auto operation = Live();
        return operation ? operation->statusCode() : 0;
    }
    std::string error() const {
        const auto operation = Live();
        return operation ? operation->error() : std::string();
    }
    std::optional<WebRequestState> state() const {
        const auto operation = Live();
        return operation ? std::optional(operation->state()) : std::nullopt;
    }

  private:
    std::shared_ptr<WebRequestOperation> Live() const {
        std::shared_ptr<WebRequestOperation> operation = mOperation.lock();
        return operation && operation->generation() == mGeneration ? operation : nullptr;
    }
    template <class Change>
    IWebOperation& Apply(Change change) {
        if (const auto operation = Live()) {
            change(*operation);
        }
        return *this;
    }

    std::weak_ptr<WebRequestOperation> mOperation;
    std::uint32_t mGeneration = 0;
};

}  // namespace Vrel
