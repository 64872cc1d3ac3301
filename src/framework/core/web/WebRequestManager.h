#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/pool/ObjectPool.h"
#include "framework/core/web/IWebOperation.h"
#include "framework/core/web/WebRequestOperation.h"

namespace engine {
class WebClient;
}

namespace Vrel {

// The web module: simple GET and POST requests on the engine's web client (the attached world's),
// polled once per frame on the agent, retried at once while attempts are left, delivered as
// text, bytes or a texture on the main thread. Records are pooled.
class WebRequestManager : public LuGameModule {
  public:
    WebRequestManager();
    ~WebRequestManager() override;

    void OnEvent(ModuleState state) override;

    // A new request; it is sent at the next per-frame step.
    IWebOperation Request(std::string pUrl);

    // The per-frame step (the agent's hook calls it).
    void OnUpdate();

    int requestCount() const { return mRequestCount; }
    // Records made since the pool was last emptied, and those waiting in it.
    std::size_t pooledCount() const { return mOperationPool.countAll(); }
    std::size_t freeCount() const { return mOperationPool.countInactive(); }

  private:
    void Hook();
    void Release(std::shared_ptr<WebRequestOperation> pOperation);
    void DropAll();

    ObjectPool<std::shared_ptr<WebRequestOperation>> mOperationPool;
    int mRequestCount = 0;
    std::vector<std::shared_ptr<WebRequestOperation>> mAllData;
    std::vector<std::shared_ptr<WebRequestOperation>> mWillDel;
    engine::WebClient* mClient = nullptr;
    bool mHooked = false;
    // From Init until Dispose.
    bool mWantsStep = false;
};

}  // namespace Vrel
