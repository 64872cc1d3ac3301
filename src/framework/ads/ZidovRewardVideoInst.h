#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/ads/AdCatalogue.h"
#include "framework/ads/AdInst.h"

namespace Vrel {

class AdVideoPlayer;

// The fallback video: a catalogue of house videos read from AdAssistData::customAdUrl, each
// video and icon downloaded once into the persistent data folder, one entry at a time, and
// played full screen by AdVideoPlayer. Loaded as soon as one entry is cached.
class ZidovRewardVideoInst : public AdInst {
  public:
    static constexpr int kDownloadTimeout = 120;

    ~ZidovRewardVideoInst() override;

    AdAllData mAdAllData;
    std::vector<AdUrlData> mCacheList;
    int mTotalLoading = 0;
    std::string loadAdUrl;
    std::string loadId;
    std::string loadIconUrl;
    int loadIndex = 0;
    bool mHasLoadConfig = false;
    bool mPassFailed = false;

    void Load() override;
    bool Show() override;

    static std::string VideoPath(const AdUrlData& pEntry);
    static std::string IconPath(const AdUrlData& pEntry);

  private:
    void OnCatalogue(const std::string& pText);
    void CheckCache();
    void NextDownload();
    void OnVideo(const std::vector<std::uint8_t>& pBytes, std::size_t pEntry);
    void OnIcon(const std::vector<std::uint8_t>& pBytes, std::size_t pEntry);
    void OneDone();
    AdVideoPlayer& Player();

    // Replies that arrive after this instance went (a runtime restart) find it no more.
    std::shared_ptr<ZidovRewardVideoInst*> mAlive = std::make_shared<ZidovRewardVideoInst*>(this);
    // Which cached video plays: a stream of its own with a fixed start, so a run replays which
    // one it showed and no other draw (the play's above all) is moved by it.
    std::minstd_rand mPick;
    AdVideoPlayer* adPlayer = nullptr;
};

}  // namespace Vrel
