/*
 * Serves rewarded videos from a disk cache filled from a web catalogue. The first Load fetches the
 * catalogue; CheckCache then lists the entries whose video and icon are both on disk, reports
 * success once there is one, and has NextDownload fetch what is missing, one entry at a time. Each
 * finished entry comes back through OneDone to CheckCache. Show plays a random cached entry and
 * reports the reward to the runtime when the player calls back.
 */
#include "framework/ads/ZidovRewardVideoInst.h"

#include <filesystem>
#include <random>

#include "engine/storage/Files.h"
#include "engine/video/VideoClip.h"
#include "framework/ads/AdRuntimeBase.h"
#include "framework/ads/AdVideoPlayer.h"
#include "framework/ads/EventReporter.h"
#include "framework/ads/StatisticEventName.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/web/WebRequestManager.h"

namespace Vrel {
namespace {

// The error_code overload does not throw on a file system error; such a path counts as not cached.
bool Cached(const std::string& pPath) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(pPath, ignored);
}

// The reply holds only a weak pointer, so a request that completes after the instance is gone does
// nothing instead of calling into a dead object.
template <class Arg, class Call>
LuGameAction<Arg> WhileAlive(const std::shared_ptr<ZidovRewardVideoInst*>& pAlive, Call pCall) {
    std::weak_ptr<ZidovRewardVideoInst*> alive = pAlive;
    return [alive, pCall](const Arg& pArg) {
        if (const auto inst = alive.lock()) {
            pCall(**inst, pArg);
        }
    };
}

// Cached looks only at whether a file exists, so a half-written one would pass as complete; hence
// the atomic write. A failed write is logged and leaves the entry uncached.
void Store(const std::string& pPath, std::string_view pBytes) {
    try {
        engine::WriteFileAtomic(pPath, pBytes);
    } catch (const std::exception& ex) {
        TLogger::LogEx(ex, "fallback video cache: cannot write " + pPath);
    }
}

}  // namespace

ZidovRewardVideoInst::~ZidovRewardVideoInst() {
    if (adPlayer) {
        adPlayer->Close();
    }
}

// The download, the cache check and Show all derive the path here, so a change moves them together
// and leaves files already cached under the old path unused.
std::string ZidovRewardVideoInst::VideoPath(const AdUrlData& pEntry) {
    return engine::ResolveUnder(DeviceStorage::Of().DataDir(), pEntry.VideoFile()).string();
}

std::string ZidovRewardVideoInst::IconPath(const AdUrlData& pEntry) {
    return engine::ResolveUnder(DeviceStorage::Of().DataDir(), pEntry.IconFile()).string();
}

void ZidovRewardVideoInst::Load() {
    if (mHasLoadConfig) {
        // Each load starts a new pass over what is still missing.
        mPassFailed = false;
        // One entry's downloads at a time: a second start would overwrite loadIndex and the
        // addresses that the running ones still log.
        if (mTotalLoading == 0 && mCacheList.size() < mAdAllData.allAds.size()) {
            NextDownload();
        }
        // Answers from what is cached now and does not wait for a download just started.
        if (mCacheList.empty()) {
            mRuntime->OnAdLoadFailed(id);
        } else {
            mRuntime->OnAdLoadSuccess(id);
        }
        return;
    }
    const std::string& address = AdAssistData::customAdUrl();
    if (!IsWebAddress(address)) {
        TLogger::Error("the fallback video's catalogue address is not http or https");
        mRuntime->OnAdLoadFailed(id);
        return;
    }
    ModuleHub::Web().Request(address).OnComplete(WhileAlive<std::string>(
        mAlive, [](ZidovRewardVideoInst& inst, const std::string& text) { inst.OnCatalogue(text); }));
}

void ZidovRewardVideoInst::OnCatalogue(const std::string& pText) {
    if (pText.empty()) {
        mRuntime->OnAdLoadFailed(id);
        return;
    }
    AdCatalogueRead read = ReadAdCatalogue(pText);
    // Problems are only logged; read.ok alone decides whether the catalogue is used.
    for (const std::string& problem : read.problems) {
        TLogger::Error(problem);
    }
    if (!read.ok) {
        TLogger::Error(read.error + " (" + AdAssistData::customAdUrl() + ")");
        mRuntime->OnAdLoadFailed(id);
        return;
    }
    mAdAllData = std::move(read.data);
    // Set only after a good read, so after a failed one the next Load asks for the catalogue
    // again.
    mHasLoadConfig = true;
    if (!mAdAllData.allAds.empty()) {
        CheckCache();
    }
}

// Rebuilt from the disk each time, so an entry counts only when both its files are really there.
// With one of three entries complete, success is reported at once and the other two are still
// fetched.
void ZidovRewardVideoInst::CheckCache() {
    mCacheList.clear();
    for (const AdUrlData& entry : mAdAllData.allAds) {
        if (Cached(VideoPath(entry)) && Cached(IconPath(entry))) {
            mCacheList.push_back(entry);
        }
    }
    if (!mCacheList.empty()) {
        mRuntime->OnAdLoadSuccess(id);
    }
    if (mCacheList.size() < mAdAllData.allAds.size()) {
        NextDownload();
    }
}

void ZidovRewardVideoInst::NextDownload() {
    loadAdUrl.clear();
    loadIconUrl.clear();
    const int count = static_cast<int>(mAdAllData.allAds.size());
    if (loadIndex >= count) {
        // A pass with a failed download does not go round at once: with the failing entry the
        // only one missing, that would fetch it again and again as fast as it fails. The next
        // load (after a show, or the reload back-off while nothing is cached) starts a pass.
        if (mPassFailed) {
            loadIndex = 0;
            if (mCacheList.empty()) {
                mRuntime->OnAdLoadFailed(id);
            }
            return;
        }
        loadIndex = 0;
    }
    for (int i = loadIndex; i < count; ++i) {
        loadIndex = i;
        const AdUrlData& entry = mAdAllData.allAds[static_cast<std::size_t>(i)];
        // Captured by both replies, so each stores its bytes under the entry it was requested for.
        const std::size_t at = static_cast<std::size_t>(i);
        loadId = entry.id;
        bool started = false;
        if (!Cached(VideoPath(entry))) {
            // Counts requests on their way: 2 when both the video and the icon are missing, 1 when
            // only one is.
            ++mTotalLoading;
            loadAdUrl = entry.url;
            ModuleHub::Web()
                .Request(entry.url)
                .SetTimeOut(kDownloadTimeout)
                .OnComplete(WhileAlive<std::vector<std::uint8_t>>(
                    mAlive, [at](ZidovRewardVideoInst& inst, const std::vector<std::uint8_t>& bytes) {
                        inst.OnVideo(bytes, at);
                    }));
            started = true;
        }
        if (!Cached(IconPath(entry))) {
            ++mTotalLoading;
            loadIconUrl = entry.icon;
            ModuleHub::Web()
                .Request(entry.icon)
                .SetTimeOut(kDownloadTimeout)
                .OnComplete(WhileAlive<std::vector<std::uint8_t>>(
                    mAlive, [at](ZidovRewardVideoInst& inst, const std::vector<std::uint8_t>& bytes) {
                        inst.OnIcon(bytes, at);
                    }));
            return;
        }
        // Reached when the icon is already cached. If the video is too, the loop goes on to the
        // next entry; otherwise it stops until the reply is in.
        if (started) {
            return;
        }
    }
}

void ZidovRewardVideoInst::OnVideo(const std::vector<std::uint8_t>& pBytes, std::size_t pEntry) {
    // Lowered on failure as well, because OneDone waits for the count to reach 0.
    --mTotalLoading;
    const std::string_view bytes(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
    std::string error;
    if (pBytes.empty()) {
        TLogger::Error("加载AdURL失败 " + loadAdUrl);
        mPassFailed = true;
    } else if (!engine::VideoClip::Read(bytes, &error)) {
        // Kept out of the cache: a file there is taken as playable on every later run.
        TLogger::Error("加载AdURL失败 " + loadAdUrl + ": " + error);
        mPassFailed = true;
    } else {
        Store(VideoPath(mAdAllData.allAds[pEntry]), bytes);
    }
    OneDone();
}

// Unlike the video, the icon is not decoded before it is stored; only an empty reply is refused.
void ZidovRewardVideoInst::OnIcon(const std::vector<std::uint8_t>& pBytes, std::size_t pEntry) {
    --mTotalLoading;
    if (pBytes.empty()) {
        TLogger::Error("加载IconURL失败 " + loadIconUrl);
        mPassFailed = true;
    } else {
        Store(IconPath(mAdAllData.allAds[pEntry]),
              std::string_view(reinterpret_cast<const char*>(pBytes.data()), pBytes.size()));
    }
    OneDone();
}

void ZidovRewardVideoInst::OneDone() {
    // With both files on their way, the first reply stops here at 1 and the second, at 0, moves
    // on.
    if (mTotalLoading > 0) {
        return;
    }
    // Moves on even if the entry failed, so one bad entry does not hold up those after it.
    ++loadIndex;
    CheckCache();
}

AdVideoPlayer& ZidovRewardVideoInst::Player() {
    if (!adPlayer) {
        adPlayer = &AdVideoPlayer::Create();
    }
    return *adPlayer;
}

bool ZidovRewardVideoInst::Show() {
    if (mCacheList.empty()) {
        return false;
    }
    AdVideoPlayer& player = Player();
    EventReporter::Send(std::string(StatisticEventName::kRodeAdsShow));
    // Both bounds are included, so three cached entries give 0 to 2. The empty list has to be
    // ruled out first, as size() - 1 would wrap around.
    std::uniform_int_distribution<std::size_t> pick(0, mCacheList.size() - 1);
    const AdUrlData& entry = mCacheList[pick(mPick)];
    std::optional<std::string> bytes = engine::ReadFileIfExists(VideoPath(entry));
    // The file may have gone since CheckCache listed it.
    if (!bytes) {
        return false;
    }
    return player.PlayWithUrl(*bytes, IconPath(entry), entry.target, [alive = std::weak_ptr(mAlive)] {
        if (const auto inst = alive.lock()) {
            ZidovRewardVideoInst& self = **inst;
            // The result is set before FinishShow, so it is in place when the runtime ends the
            // show.
            self.mShowResult = AdAssistData::standard | AdShowResult::ReceivedReward;
            self.mRuntime->FinishShow();
        }
    });
}

}  // namespace Vrel
