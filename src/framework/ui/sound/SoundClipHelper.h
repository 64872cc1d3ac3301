#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/asset/AssetTypes.h"

namespace engine {
class AudioClip;
}

namespace Vrel {

class IBundleResponse;

// Called with the clip, or with none when it could not be found or read (the reason is logged).
using ClipCallback = std::function<void(const std::shared_ptr<const engine::AudioClip>& pClip)>;

// The sound module's clips: loaded from their music bundle on first request and cached by name.
// Every request made while a clip is on its way is answered when it arrives.
class SoundClipHelper {
  public:
    SoundClipHelper();
    ~SoundClipHelper();
    SoundClipHelper(const SoundClipHelper&) = delete;
    SoundClipHelper& operator=(const SoundClipHelper&) = delete;

    void LoadClip(AssetSubType pSubType, const std::string& pName, ClipCallback pCallback);
    // Releases the clip's own bundle (one reference), if it has one, and forgets the cached clip.
    void UnloadClip(const std::string& pName);
    std::shared_ptr<const engine::AudioClip> Cached(const std::string& pName) const;
    bool IsLoading(const std::string& pName) const { return mLoading.contains(pName); }
    // Forgets every clip, bundle and request; requests still on their way are not answered.
    void Clear();

  private:
    void OnAsset(AssetSubType pSubType, const std::string& pName, IBundleResponse* pResponse);

    std::map<std::string, std::shared_ptr<const engine::AudioClip>> mAllClip;
    std::map<std::string, std::vector<ClipCallback>> mLoading;
    // Clip name -> the file name of the bundle it holds a reference on.
    std::map<std::string, std::string> mAllBundle;
    std::shared_ptr<int> mGeneration = std::make_shared<int>(0);
};

}  // namespace Vrel
