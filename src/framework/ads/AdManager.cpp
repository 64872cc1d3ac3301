/*
 * Connects the game's ad calls to one current runtime and passes that runtime's events on to the
 * listeners. The Init event finds and wires a runtime and registers the frame update; StartInit
 * then parses its parameters and starts it, and AdUpdate moves it on each frame. mRuntime is a
 * bare pointer into one of three owners, mInstalled, mDummy or mFavour, so switching to the dummy
 * or the favour runtime leaves the installed one alive.
 */
#include "framework/ads/AdManager.h"

#include <utility>

#include "framework/ads/AdFactory.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/BoolLock.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {
AdManager::AdManager() {
    // The runtimes' reload timers live in the timer module: made first, it goes after this one.
    ModuleHub::Timer();
}

AdManager::~AdManager() {
    if (mUpdating) {
        // Asks for the existing module only, so that destruction does not create one just to
        // unregister from it.
        if (MonoManager* mono = ModuleHub::ExistingMono()) {
            mono->RemoveUpdate(LuGameAction<>::From(this, &AdManager::AdUpdate));
        }
    }
}

void AdManager::OnEvent(ModuleState state) {
    if (state == ModuleState::EnterGame && mRuntime) {
        // The launch before it dropped every timer, the runtime's pending reloads and restart
        // with them (the timer module hears the launch after this module, so it is set here).
        mRuntime->RearmTimers();
    }
    if (state != ModuleState::Init) {
        return;
    }
    mInstalled = AdFactory::FindInstallRuntime();
    mRuntime = mInstalled.get();
    Wire(*mRuntime);
    // A second Init replaces the runtime but must not register the update again, or the runtime
    // would take two steps a frame.
    if (!mUpdating) {
        ModuleHub::Mono().AddUpdate(LuGameAction<>::From(this, &AdManager::AdUpdate));
        mUpdating = true;
    }
}

// Has to be done for each runtime that becomes current; without it its load, shown and close
// events reach no listener of this module.
void AdManager::Wire(AdRuntimeBase& pRuntime) {
    pRuntime.mOnAdLoadComplete = LuGameAction<AdType>::From(this, &AdManager::AdLoaded);
    pRuntime.mOnAdShown = LuGameAction<AdImpressionData>::From(this, &AdManager::AdShown);
    pRuntime.mOnAdClose = LuGameAction<AdType>::From(this, &AdManager::AdClose);
}

void AdManager::AdUpdate() {
    if (mRuntime) {
        mRuntime->UpdateFrame();
    }
}

void AdManager::StartInit(std::string_view pKey) {
    // Checked before the lock is entered, so a call that comes before there is a runtime does not
    // use up the one start.
    if (!mRuntime) {
        TLogger::Error(kNoRuntime);
        return;
    }
    if (BoolLock::Enter(kInitLock)) {
        return;
    }
    if (!pKey.empty()) {
        mRuntime->mOriginalParam = std::string(pKey);
    }
    // OnInit comes second because ParseParam fills the key and id lists from mOriginalParam, which
    // may just have been replaced.
    mRuntime->ParseParam();
    mRuntime->OnInit();
}

bool AdManager::HasVideo() const {
    return mRuntime && mRuntime->HasType(AdType::Reward);
}

bool AdManager::HasFull() const {
    return mRuntime && mRuntime->HasType(AdType::Full);
}

// The callback may run before this returns: here when there is no runtime, or in ShowWithType when
// a show is under way or nothing is loaded. Otherwise it is answered when the show ends.
void AdManager::ShowVideo(const LuGameAction<AdErrorCode>& pCallback, const AdShowParam& pParam) {
    if (!mRuntime) {
        TLogger::Guarded([&] { pCallback(AdErrorCode::NoInst); });
        return;
    }
    mRuntime->ShowWithType(AdType::Reward, pCallback, pParam);
}

void AdManager::ShowFull(const LuGameAction<AdErrorCode>& pCallback, const AdShowParam& pParam) {
    if (!mRuntime) {
        TLogger::Guarded([&] { pCallback(AdErrorCode::NoInst); });
        return;
    }
    mRuntime->ShowWithType(AdType::Full, pCallback, pParam);
}

bool AdManager::HasOfferWall() const {
    return mRuntime && mRuntime->isOfferWallReady();
}

void AdManager::ShowOfferWall(const LuGameAction<OfferWallShowData>& pCallback, const AdShowParam& pParam) {
    if (!mRuntime) {
        OfferWallShowData data;
        data.isError = true;
        TLogger::Guarded([&] { pCallback(data); });
        return;
    }
    // Stored before the wall is opened, so that a runtime that closes it within the call already
    // finds the callback.
    mRuntime->mOfferWallCallback = pCallback;
    mRuntime->ShowOfferWall(pParam);
}

// Destroys the runtime installed before, so pointers obtained from runtime() may no longer be
// valid. A null argument leaves the module without a runtime: the Has queries give false and shows
// answer NoInst.
void AdManager::UseRuntime(std::unique_ptr<AdRuntimeBase> pRuntime) {
    mInstalled = std::move(pRuntime);
    mRuntime = mInstalled.get();
    if (mRuntime) {
        Wire(*mRuntime);
    }
}

void AdManager::UseDummy() {
    // Built on first use and kept, so later switches return to the same object and its state.
    if (!mDummy) {
        mDummy = AdFactory::MakeDummy();
    }
    mRuntime = mDummy.get();
    Wire(*mRuntime);
    StartInit(AdAssistData::kDummyAppKey());
}

void AdManager::UseFavour() {
    if (!mFavour) {
        mFavour = AdFactory::MakeFavour();
    }
    mRuntime = mFavour.get();
    Wire(*mRuntime);
    StartInit(AdAssistData::kFavourAppKey());
}

void AdManager::AdLoaded(const AdType& pType) {
    TLogger::Guarded([&] { adLoaded(pType); });
}

void AdManager::AdShown(const AdImpressionData& pData) {
    TLogger::Guarded([&] { adSuccessShown(pData); });
}

void AdManager::AdClose(const AdType& pType) {
    TLogger::Guarded([&] { adClose(pType); });
}

}  // namespace Vrel
