/*
 * Runs the life cycle of a runtime's ad units as a state machine fed by a queue. Requests and
 * network events set a unit's status and queue it through AddHandleList; UpdateFrame takes one
 * unit per frame and runs the step for its status. A unit goes from load to loaded, to show, to
 * show end and back to load, with failed loads waiting on a timer. mAllInst owns the units, while
 * mValideInst, mRequesList and mCurShowInst hold bare pointers into it and must be cleared with
 * it. ParseParam comes before OnInit, and OnInitSuccess creates the units.
 */
#include "framework/ads/AdRuntimeBase.h"

#include <exception>
#include <string_view>
#include <utility>

#include "framework/ads/ZidovRewardVideoInst.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {
namespace {

// Empty pieces between separators are kept, one after the last is not: "a;;b" gives "a", "" and
// "b", and "a;" gives just "a". AddInst skips the empty ones.
std::vector<std::string> SplitIds(std::string_view pText) {
    std::vector<std::string> ids;
    while (!pText.empty()) {
        const std::size_t cut = pText.find(';');
        ids.emplace_back(pText.substr(0, cut));
        if (cut == std::string_view::npos) {
            break;
        }
        pText.remove_prefix(cut + 1);
    }
    return ids;
}

}  // namespace

AdRuntimeBase::~AdRuntimeBase() {
    // The retry callback captures this, so it must not outlive the runtime. The timer module is
    // looked up, not created, as it may be gone by now.
    if (TimerManager* timers = ModuleEntry::FindModule<TimerManager>()) {
        timers->Remove(kReInitTimer);
    }
}

void AdRuntimeBase::ClearInstances() {
    // A caller still waiting on a show of an instance about to go is answered now: nothing else
    // would answer it.
    std::vector<LuGameAction<AdErrorCode>> waiting;
    for (const std::unique_ptr<AdInst>& inst : mAllInst) {
        if (!inst->mShowCallback.IsNone()) {
            waiting.push_back(std::exchange(inst->mShowCallback, {}));
        }
    }
    // The queue and the current show point into mAllInst and mShowIndex holds positions in it, so
    // none of them may survive its clearing.
    mRequesList.clear();
    mCurShowInst = nullptr;
    mValideInst.clear();
    mAllInst.clear();
    mShowIndex.clear();
    // Called only once the lists are empty, so a callback that asks for a new show meets a
    // consistent runtime and is told Loading.
    for (const LuGameAction<AdErrorCode>& callback : waiting) {
        TLogger::Guarded([&] { callback(AdErrorCode::NoReward); });
    }
}

// Splits mOriginalParam at '|' into the key, the video ids and the interstitial ids: "k|v1;v2|f1"
// gives "k", {v1, v2} and {f1}. Missing parts come out empty, and text after a third '|' is
// ignored. All existing units are dropped first.
void AdRuntimeBase::ParseParam() {
    ClearInstances();
    std::string_view rest = mOriginalParam;
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t cut = rest.find('|');
        part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    mAppKey = std::string(parts[0]);
    mAppParam1 = SplitIds(parts[1]);
    mAppParam2 = SplitIds(parts[2]);
    // The custom video is added ahead of the network's units and so sits at position 0 of
    // mAllInst. It stays idle until OnInitSuccess queues it with the others.
    if (!AdAssistData::customAdUrl().empty()) {
        auto fallback = std::make_unique<ZidovRewardVideoInst>();
        fallback->mRuntime = this;
        fallback->curAdType = AdType::Reward;
        fallback->id = std::string(kCustomVideoId);
        mValideInst.emplace(fallback->id, fallback.get());
        mAllInst.push_back(std::move(fallback));
    }
}

void AdRuntimeBase::AddInst(const Provider& pProvider, AdType pType, const std::vector<std::string>& pIds) {
    for (const std::string& id : pIds) {
        // Ids are unique across both types. Videos are added first, so an id in both lists becomes
        // a rewarded video only.
        if (id.empty() || mValideInst.contains(id)) {
            continue;
        }
        std::unique_ptr<AdInst> inst = pProvider();
        inst->mRuntime = this;
        inst->curAdType = pType;
        inst->id = id;
        inst->mLifeStatus = AdLifeStatus::None;
        inst->mErrorCode = AdErrorCode::None;
        inst->mShowResult = AdShowResult::None;
        mValideInst.emplace(id, inst.get());
        mAllInst.push_back(std::move(inst));
    }
}

void AdRuntimeBase::OnInitSuccess() {
    AddInst(VideoProvider(), AdType::Reward, mAppParam1);
    AddInst(FullProvider(), AdType::Full, mAppParam2);
    for (const std::unique_ptr<AdInst>& inst : mAllInst) {
        AddHandleList(*inst, AdLifeStatus::LoadIn);
    }
}

void AdRuntimeBase::OnInitError() {
    TimerManager& timers = ModuleHub::Timer();
    // Removed by name first, so that repeated errors leave one retry pending, not several.
    timers.Remove(kReInitTimer);
    mReInitPending = true;
    mReInitTimer = timers.WaitSecond(kReInitSeconds, [this] {
        mReInitPending = false;
        // Parsing again drops the units of the failed attempt before OnInit runs.
        ParseParam();
        OnInit();
    });
    mReInitTimer.SetId(std::string(kReInitTimer));
}

// A retry that was pending but has lost its timer is set again with the full wait, not with what
// was left of it.
void AdRuntimeBase::RearmTimers() {
    if (mReInitPending && !ModuleHub::Timer().Contains(mReInitTimer)) {
        OnInitError();
    }
    for (const std::unique_ptr<AdInst>& inst : mAllInst) {
        inst->OnTimersDropped();
    }
}

void AdRuntimeBase::AddHandleList(AdInst& pInst, AdLifeStatus pStatus) {
    // A repeated request for the same status is dropped, so a reward arriving after the close does
    // not queue a second show end. The queue holds the unit, not the status: UpdateFrame acts on
    // the status found when the unit's turn comes.
    if (pInst.mLifeStatus == pStatus) {
        return;
    }
    pInst.mLifeStatus = pStatus;
    mRequesList.push_back(&pInst);
}

AdInst* AdRuntimeBase::Find(const std::string& pId) const {
    const auto found = mValideInst.find(pId);
    return found == mValideInst.end() ? nullptr : found->second;
}

void AdRuntimeBase::UpdateFrame() {
    if (mRequesList.empty()) {
        return;
    }
    AdInst& inst = *mRequesList.front();
    // Taken off before the step runs, since a step may queue the same unit again, as StepShowEnd
    // does for the next load.
    mRequesList.pop_front();
    switch (inst.mLifeStatus) {
        case AdLifeStatus::LoadIn:
            StepLoad(inst);
            break;
        case AdLifeStatus::LoadEnd:
            StepLoadEnd(inst);
            break;
        case AdLifeStatus::ReLoadIn:
            StepReLoad(inst);
            break;
        case AdLifeStatus::ShowIn:
            StepShow(inst);
            break;
        case AdLifeStatus::ShowEnd:
            StepShowEnd(inst);
            break;
        default:
            TLogger::Error("Ad State Error " + std::string(AdLifeStatusName(inst.mLifeStatus)));
            break;
    }
}

void AdRuntimeBase::StepLoad(AdInst& pInst) {
    // Set before Load is called: a source that answers within the call moves the status on to
    // LoadEnd or ReLoadIn, and setting it afterwards would undo that.
    pInst.mLifeStatus = AdLifeStatus::Loading;
    pInst.mShowResult = AdShowResult::None;
    pInst.mErrorCode = AdErrorCode::None;
    TLogger::Guarded([&] { pInst.Load(); });
}

void AdRuntimeBase::StepLoadEnd(AdInst& pInst) {
    pInst.mLifeStatus = AdLifeStatus::Loaded;
    TLogger::Guarded([&] { mOnAdLoadComplete(pInst.curAdType); });
}

void AdRuntimeBase::StepReLoad(AdInst& pInst) {
    if (pInst.HasAd()) {
        return;
    }
    // Leaving ReLoadIn matters: AddHandleList ignores an unchanged status, so the next failed load
    // could not be queued otherwise.
    pInst.mLifeStatus = AdLifeStatus::ReLoad;
    TimerManager& timers = ModuleHub::Timer();
    timers.Remove(pInst.mReloadTimer);
    // The bare pointer stays good because the unit's destructor removes this timer.
    AdInst* inst = &pInst;
    pInst.mReloadTimer = timers.WaitSecond(static_cast<float>(pInst.nextReloadTime()), [inst] {
        // Cleared before loading, as the timer has fired and the handle no longer stands for a
        // pending reload.
        inst->mReloadTimer = {};
        TLogger::Guarded([inst] { inst->Load(); });
    });
}

void AdRuntimeBase::StepShow(AdInst& pInst) {
    pInst.mLifeStatus = AdLifeStatus::Showing;
    mCurShowInst = &pInst;
    pInst.mErrorCode = AdErrorCode::None;
    pInst.mShowResult = AdShowResult::None;
    bool started = false;
    TLogger::Guarded([&] { started = pInst.Show(); });
    // Show may already have ended itself through OnAdFailedToPlay or FinishShow, and then the end
    // is queued. mCurShowInst is compared first, so pInst's status is read only while it is still
    // the current unit.
    if (!started && mCurShowInst == &pInst && pInst.mLifeStatus == AdLifeStatus::Showing) {
        pInst.mErrorCode = AdErrorCode::DisplayErr;
        AddHandleList(pInst, AdLifeStatus::ShowEnd);
    }
}

void AdRuntimeBase::StepShowEnd(AdInst& pInst) {
    // A close counts as rewarded with either the reward or the impression flag. Any other end is
    // answered with NoReward, whatever error code was set before.
    const bool rewarded = pInst.isRewardClose();
    if (!rewarded) {
        pInst.mErrorCode = AdErrorCode::NoReward;
    }
    // Taken out before the call, so the same caller cannot be answered twice.
    const LuGameAction<AdErrorCode> callback = std::exchange(pInst.mShowCallback, {});
    TLogger::Guarded([&] { callback(pInst.mErrorCode); });
    if (rewarded) {
        TLogger::Guarded([&] { mOnAdShown(AdImpressionData::instance()); });
    }
    TLogger::Guarded([&] { mOnAdClose(pInst.curAdType); });
    AddHandleList(pInst, AdLifeStatus::LoadIn);
    // Freed last: a show requested from one of the callbacks above still finds the slot taken and
    // is answered with DisplayErr.
    if (mCurShowInst == &pInst) {
        mCurShowInst = nullptr;
    }
}

// Taken from the request on, not only from the show step: a source whose readiness is its
// network's could otherwise be chosen twice (the second caller's callback replacing the first's,
// which would never be answered), and two adverts of different types could play at once.
bool AdRuntimeBase::ShowSlotTaken() const {
    if (mCurShowInst) {
        return true;
    }
    for (const std::unique_ptr<AdInst>& inst : mAllInst) {
        if (inst->mLifeStatus == AdLifeStatus::ShowIn) {
            return true;
        }
    }
    return false;
}

bool AdRuntimeBase::HasType(AdType pType) const {
    for (const std::unique_ptr<AdInst>& inst : mAllInst) {
        if (inst->curAdType == pType && inst->HasAd()) {
            return true;
        }
    }
    return false;
}

// Goes round the units so that several of one type take turns. With five units and 2 shown last,
// the scan runs 3, 4, 0, 1, 2; after 4 it begins at 0 again.
AdInst* AdRuntimeBase::FindNextInst(AdType pType) {
    const auto stored = mShowIndex.find(pType);
    const int s = stored == mShowIndex.end() ? 0 : stored->second;
    std::size_t start = 0;
    if (s > 0 && static_cast<std::size_t>(s) + 1 < mAllInst.size()) {
        start = static_cast<std::size_t>(s) + 1;
    }
    // The scan goes round to the positions before the start too: ending it at the list's end
    // would answer "loading" while HasVideo/HasFull report the ready instance it skipped.
    for (std::size_t n = 0; n < mAllInst.size(); ++n) {
        const std::size_t i = (start + n) % mAllInst.size();
        AdInst& inst = *mAllInst[i];
        if (inst.curAdType == pType && inst.HasAd()) {
            mShowIndex[pType] = static_cast<int>(i);
            return &inst;
        }
    }
    return nullptr;
}

void AdRuntimeBase::ShowWithType(AdType pType, const LuGameAction<AdErrorCode>& pCallback,
                                 const AdShowParam& pParam) {
    if (ShowSlotTaken()) {
        TLogger::Guarded([&] { pCallback(AdErrorCode::DisplayErr); });
        return;
    }
    AdInst* inst = FindNextInst(pType);
    if (!inst) {
        TLogger::Guarded([&] { pCallback(AdErrorCode::Loading); });
        return;
    }
    // Only queued here; the advert starts when UpdateFrame reaches the unit. From the ShowIn
    // status on, ShowSlotTaken turns other requests away.
    inst->mShowCallback = pCallback;
    inst->mShowParam = pParam;
    AddHandleList(*inst, AdLifeStatus::ShowIn);
}

// The show events carry no unit id and are credited to mCurShowInst; with no show running they are
// ignored.
void AdRuntimeBase::OnAdShown() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::Shown;
    }
}

void AdRuntimeBase::OnAdClicked() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::Clicked;
    }
}

void AdRuntimeBase::OnAdImpression(const AdImpressionData& /*pData*/) {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::Impression;
    }
}

// Reward and close may come in either order. A reward before the close only sets its flag; one
// after it still counts if StepShowEnd has not run yet, because the flags are read there.
void AdRuntimeBase::OnAdReceivedReward() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::ReceivedReward;
        CheckCompleteShow();
    }
}

void AdRuntimeBase::OnAdClosed() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::Closed;
        CheckCompleteShow();
    }
}

void AdRuntimeBase::CheckCompleteShow() {
    if (mCurShowInst && mCurShowInst->isNormalClose()) {
        AddHandleList(*mCurShowInst, AdLifeStatus::ShowEnd);
    }
}

// Ends the show without waiting for a close event. The Closed flag may therefore be missing, and
// without it the show cannot count as rewarded.
void AdRuntimeBase::OnAdExpire() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::Expire;
        mCurShowInst->mErrorCode = AdErrorCode::DisplayErr;
        AddHandleList(*mCurShowInst, AdLifeStatus::ShowEnd);
    }
}

void AdRuntimeBase::OnAdFailedToPlay() {
    if (mCurShowInst) {
        mCurShowInst->mShowResult |= AdShowResult::FailedToPlay;
        mCurShowInst->mErrorCode = AdErrorCode::DisplayErr;
        AddHandleList(*mCurShowInst, AdLifeStatus::ShowEnd);
    }
}

// Ends the show with the flags gathered so far, so a unit that wants a rewarded result must set
// them first, for example with StandardResult.
void AdRuntimeBase::FinishShow() {
    if (mCurShowInst) {
        AddHandleList(*mCurShowInst, AdLifeStatus::ShowEnd);
    }
}

void AdRuntimeBase::OnAdLoadSuccess(const std::string& pId) {
    // Results are matched by id, so one for an id that ClearInstances has removed does nothing.
    if (AdInst* inst = Find(pId)) {
        // The next failure starts again at the 5 second delay.
        inst->mReLoadIndex = 0;
        AddHandleList(*inst, AdLifeStatus::LoadEnd);
    }
}

void AdRuntimeBase::OnAdLoadFailed(const std::string& pId) {
    if (AdInst* inst = Find(pId)) {
        // The delay is not started here but in StepReLoad, when the unit's turn comes.
        AddHandleList(*inst, AdLifeStatus::ReLoadIn);
    }
}

void AdRuntimeBase::OnOfferWallClose(const OfferWallShowData& pData) {
    try {
        mOfferWallCallback(pData);
    } catch (const LuGameException& ex) {
        TLogger::LogEx(ex, "");
    }
}

// Reads the parsed list, not the units, so the custom video is never the answer; with no list the
// result is empty.
std::string AdRuntimeBase::FirstVideoId() const {
    return mAppParam1.empty() ? std::string() : mAppParam1.front();
}

std::string AdRuntimeBase::FirstFullId() const {
    return mAppParam2.empty() ? std::string() : mAppParam2.front();
}

}  // namespace Vrel
