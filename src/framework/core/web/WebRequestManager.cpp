#include "framework/core/web/WebRequestManager.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/web/WebSystem.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleHub.h"

namespace Vrel {
namespace {
// Room for the requests of a busy screen, so that steady traffic does not grow the lists.
constexpr std::size_t kListCapacity = 32;
}  // namespace

WebRequestManager::WebRequestManager()
    : mOperationPool(
          [](std::shared_ptr<WebRequestOperation>& pOperation) {
              if (!pOperation) {
                  pOperation = std::make_shared<WebRequestOperation>();
              }
              pOperation->Prepare();
          },
          [](std::shared_ptr<WebRequestOperation>& pOperation) { pOperation->Dispose(); }) {
    mAllData.reserve(kListCapacity);
    mWillDel.reserve(kListCapacity);
}

WebRequestManager::~WebRequestManager() {
    DropAll();
}

void WebRequestManager::OnEvent(ModuleState state) {
    if (state == ModuleState::Init) {
        engine::World* world = LumbraApp::World();
        mClient = world ? &world->Get<engine::WebSystem>().Client() : nullptr;
        if (!mClient) {
            TLogger::Error("The web module has no world attached: its requests will fail");
        }
        mWantsStep = true;
        Hook();
        return;
    }
    // Only Dispose takes the step away: a module that heard Launch or EnterGame (because it was
    // made before the launch) would otherwise never send another request.
    if (state == ModuleState::Dispose) {
        mWantsStep = false;
        if (mHooked) {
            ModuleHub::Mono().RemoveUpdate(LuGameAction<>::From(this, &WebRequestManager::OnUpdate));
            mHooked = false;
        }
    }
    DropAll();
}

// A module made before the first scene has loaded finds no agent yet; it takes its step at the
// first request made once the agent exists, instead of leaving every request unsent.
void WebRequestManager::Hook() {
    if (mHooked || !mWantsStep) {
        return;
    }
    MonoManager& mono = ModuleHub::Mono();
    if (!mono.Agent()) {
        return;
    }
    mono.AddUpdate(LuGameAction<>::From(this, &WebRequestManager::OnUpdate));
    mHooked = true;
}

// In-flight requests go without their callbacks; their records leave the pool with them, so
// any handle still held reads as none.
void WebRequestManager::DropAll() {
    for (const std::shared_ptr<WebRequestOperation>& operation : mAllData) {
        operation->Dispose();
    }
    mAllData.clear();
    mWillDel.clear();
    mRequestCount = 0;
    mOperationPool.Clear();
}

IWebOperation WebRequestManager::Request(std::string pUrl) {
    Hook();
    std::shared_ptr<WebRequestOperation> operation = mOperationPool.Get();
    operation->mUrl = std::move(pUrl);
    IWebOperation handle(operation);
    mAllData.push_back(std::move(operation));
    ++mRequestCount;
    return handle;
}

void WebRequestManager::OnUpdate() {
    if (mRequestCount == 0) {
        return;
    }
    mWillDel.clear();
    // By index, with the count read again at every step: a request made by a callback is sent
    // in this same pass. A callback that resets the module empties the list, which ends it.
    for (std::size_t i = 0; i < static_cast<std::size_t>(mRequestCount) && i < mAllData.size(); ++i) {
        // Held for the step: a callback may drop the module's lists.
        const std::shared_ptr<WebRequestOperation> operation = mAllData[i];
        switch (operation->state()) {
            case WebRequestState::Complate:
                mWillDel.push_back(operation);
                break;
            case WebRequestState::Requesting:
                if (operation->RequestDone()) {
                    operation->Complete(mClient);
                }
                break;
            case WebRequestState::Prepare:
                operation->mState = WebRequestState::Requesting;
                operation->Send(mClient);
                break;
        }
    }
    for (std::shared_ptr<WebRequestOperation>& operation : mWillDel) {
        if (auto found = std::find(mAllData.begin(), mAllData.end(), operation); found != mAllData.end()) {
            mAllData.erase(found);
            --mRequestCount;
            Release(std::move(operation));
        }
    }
    mWillDel.clear();
}

void WebRequestManager::Release(std::shared_ptr<WebRequestOperation> pOperation) {
    mOperationPool.Release(std::move(pOperation));
}

}  // namespace Vrel
