/*
 * Loads sound clips through the asset manager and keeps them by name, so repeated requests share
 * one clip. LoadClip answers from the cache, joins a load under way or starts one; OnAsset then
 * decodes the bytes, settles who keeps the bundle, fills the cache and answers the waiting
 * callbacks in request order. Failures are not cached, so a later request tries again. Clear
 * raises a generation counter that makes answers still on their way do nothing.
 */
#include "framework/ui/sound/SoundClipHelper.h"

#include <exception>

#include "engine/audio/AudioClip.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/ui/asset/LoadSheet.h"
#include "framework/ui/bundle/IBundleResponse.h"
#include "framework/ui/load/AssetManager.h"

namespace Vrel {
namespace {

// The clip's bytes: the asset of that name, else of that name with one of its row's extensions.
const std::string* FindClipAsset(IBundleResponse& pResponse, AssetSubType pSubType,
                                 const std::string& pName) {
    // If the row lists wav and then ogg, "click" is looked up as "click", "click.wav" and
    // "click.ogg"; the first hit wins.
    if (const std::string* asset = pResponse.GetAsset(pName)) {
        return asset;
    }
    for (const std::string& extension : LoadSheet::GetLoadData(pSubType).ext) {
        if (const std::string* asset = pResponse.GetAsset(pName + "." + extension)) {
            return asset;
        }
    }
    return nullptr;
}

}  // namespace

SoundClipHelper::SoundClipHelper() = default;
SoundClipHelper::~SoundClipHelper() = default;

std::shared_ptr<const engine::AudioClip> SoundClipHelper::Cached(const std::string& pName) const {
    const auto found = mAllClip.find(pName);
    return found == mAllClip.end() ? nullptr : found->second;
}

void SoundClipHelper::LoadClip(AssetSubType pSubType, const std::string& pName, ClipCallback pCallback) {
    // The callback runs inside this call on a cache hit, so callers must have their own state
    // ready before asking. The name alone is the key; the sub type is not compared.
    if (const auto cached = mAllClip.find(pName); cached != mAllClip.end()) {
        if (pCallback) {
            pCallback(cached->second);
        }
        return;
    }
    if (const auto loading = mLoading.find(pName); loading != mLoading.end()) {
        loading->second.push_back(std::move(pCallback));
        return;
    }
    // The entry marks the name as loading, even when the callback is empty, and has to exist
    // before the request because OnAsset treats a missing entry as an unwanted answer.
    mLoading[pName].push_back(std::move(pCallback));
    LumbraApp::Asset().LoadAssetAsync(pSubType, pName,
                                      [this, pSubType, name = pName, token = std::weak_ptr<int>(mGeneration),
                                       generation = *mGeneration](IBundleResponse* pResponse) {
                                          // Checked before OnAsset because this is a raw pointer:
                                          // the token expires with the helper, and the number
                                          // changes on Clear.
                                          const std::shared_ptr<int> live = token.lock();
                                          if (!live || *live != generation) {
                                              return;
                                          }
                                          OnAsset(pSubType, name, pResponse);
                                      });
}

void SoundClipHelper::OnAsset(AssetSubType pSubType, const std::string& pName, IBundleResponse* pResponse) {
    const auto loading = mLoading.find(pName);
    if (loading == mLoading.end()) {
        // No request is waiting, so the reference on the bundle is given back.
        if (pResponse) {
            LumbraApp::Asset().DelBundle(*pResponse);
        }
        return;
    }
    // Moved out and erased before the callbacks run, so one that asks for the same name again does
    // not alter the list being looped over.
    const std::vector<ClipCallback> callbacks = std::move(loading->second);
    mLoading.erase(loading);

    std::shared_ptr<const engine::AudioClip> clip;
    if (!pResponse) {
        TLogger::Error("sound '" + pName + "': its bundle could not be loaded");
    } else if (const std::string* bytes = FindClipAsset(*pResponse, pSubType, pName)) {
        try {
            clip = engine::AudioClip::FromWavBytes(pName,
                                                   std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
                                                   pResponse->abName() + ":" + pName);
        } catch (const std::exception& error) {
            TLogger::Error("sound '" + pName + "': " + error.what());
        }
    } else {
        TLogger::Error("sound '" + pName + "': bundle " + pResponse->abName() +
                       " holds no clip of that name");
    }
    if (pResponse) {
        // A clip with a bundle of its own keeps it until the clip is unloaded; a shared bundle
        // (a whole folder's clips) stays for the others.
        const bool ownBundle =
            LoadSheet::GetLoadData(pSubType).packType == BundlePackType::TopFilesEachBundle;
        // The bundle's name is recorded so UnloadClip can release it later. Without a clip nothing
        // would ever release it, so it is given back right away, shared or not.
        if (clip && ownBundle && !mAllBundle.contains(pName)) {
            mAllBundle[pName] = pResponse->abName();
        } else if (!clip) {
            LumbraApp::Asset().DelBundle(*pResponse);
        }
    }
    // Cached before the callbacks run, so a callback that calls Cached or LoadClip for this name
    // gets the clip at once.
    if (clip) {
        mAllClip[pName] = clip;
    }
    // On failure the callbacks still run, with a null clip. A LuGameException from one is logged
    // and does not keep the others from their answer.
    for (const ClipCallback& callback : callbacks) {
        if (!callback) {
            continue;
        }
        try {
            callback(clip);
        } catch (const LuGameException& error) {
            TLogger::LogEx(error, "sound '" + pName + "': a clip callback failed");
        }
    }
}

void SoundClipHelper::UnloadClip(const std::string& pName) {
    if (const auto bundle = mAllBundle.find(pName); bundle != mAllBundle.end()) {
        // The name is moved out first, as erasing the entry destroys it.
        const std::string abName = std::move(bundle->second);
        mAllBundle.erase(bundle);
        LumbraApp::Asset().Loader().DelBundleByName(abName);
    }
    // Drops only the cache's share: whoever else holds the shared pointer keeps the clip alive. A
    // load still under way is not cancelled and will fill the cache when it arrives.
    mAllClip.erase(pName);
}

void SoundClipHelper::Clear() {
    mAllClip.clear();
    mLoading.clear();
    mAllBundle.clear();
    ++*mGeneration;
}

}  // namespace Vrel
