/*
 * Starts a list of loads across several modules and counts their answers into a progress rate.
 * Prepare comes first, since it clears the list and the callbacks; then entries and callbacks are
 * added, and StartLoad runs the list. Each answer arrives in Loaded with the generation it was
 * started under. Prepare and StartLoad both raise the generation, so answers from an older run are
 * ignored.
 */
#include "framework/ui/load/PreloadManager.h"

#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/ui/asset/LoadSheet.h"
#include "framework/ui/bundle/IBundleResponse.h"
#include "framework/ui/load/AssetManager.h"
#include "framework/ui/load/SceneManager.h"
#include "framework/ui/sound/SoundManager.h"

namespace Vrel {

PreloadManager::PreloadManager() = default;
PreloadManager::~PreloadManager() = default;

void PreloadManager::Prepare() {
    ++*mGeneration;
    mTotalCount = 0;
    mCurLoadedCount = 0;
    mProgressRate = 0;
    mLoadingPool.clear();
    mProgress = nullptr;
    mComplete = nullptr;
}

void PreloadManager::AddObject(AssetSubType pSubType, std::string pName) {
    mLoadingPool.push_back({pSubType, std::move(pName), nullptr});
}

// The list is not cleared, so a second call without Prepare loads the same entries again.
void PreloadManager::StartLoad() {
    ++*mGeneration;
    const int generation = *mGeneration;
    mTotalCount = static_cast<int>(mLoadingPool.size());
    mCurLoadedCount = 0;
    mProgressRate = 0;
    // Loaded skips the counting when the total is 0, which avoids dividing by zero, and 0 of 0
    // then counts as complete.
    if (mTotalCount == 0) {
        // Nothing to wait for: done now, as a list that has loaded everything.
        mProgressRate = 1;
        Loaded(generation);
        return;
    }
    // A copy, because an answer may arrive during the loop and its callback may call Prepare or
    // AddObject, changing mLoadingPool.
    const std::vector<PreloadData> entries = mLoadingPool;
    // The module holds the only lasting owner of this counter, so the weak pointer expires with
    // the module and a late answer then does not touch this.
    const std::weak_ptr<int> token = mGeneration;
    auto done = [this, token, generation] {
        if (token.lock()) {
            Loaded(generation);
        }
    };
    for (const PreloadData& entry : entries) {
        if (*mGeneration != generation) {
            return;  // a callback started another preload
        }
        // A window entry is known by its shareObj, not by its type, so it is tested first. Entries
        // from AddObject have none and are sorted by type.
        if (entry.shareObj) {
            // Hooked before the request, so that an answer given during PreLoad is not missed.
            entry.shareObj->OnPreloaded([done](UControllerBase&) { done(); });
            LumbraApp::UI().PreLoad(*entry.shareObj);
        } else if (LoadSheet::IsSound(entry.type)) {
            LumbraApp::Sound().Preload(entry.type, entry.name, [done](const std::string&, bool) { done(); });
        } else if (LoadSheet::IsMap(entry.type)) {
            if (!LumbraApp::Scene().LoadMapAsync(entry.name, done)) {
                TLogger::Error("preload: map '" + entry.name + "' skipped, another map is loading");
                // A refused map is counted by hand; otherwise the total would never be reached.
                done();
            }
        } else {
            LumbraApp::Asset().LoadBundleAsync(entry.type, entry.name, [done](IBundleResponse*) { done(); });
        }
    }
}

void PreloadManager::Loaded(int pGeneration) {
    if (pGeneration != *mGeneration) {
        return;
    }
    if (mTotalCount > 0) {
        ++mCurLoadedCount;
        // The third answer of four gives 0.75.
        mProgressRate = static_cast<float>(mCurLoadedCount) / static_cast<float>(mTotalCount);
    }
    try {
        if (mProgress) {
            mProgress(mProgressRate);
        }
        // The generation is checked again because the progress callback may have started another
        // preload, whose complete callback must not run for this answer.
        if (mCurLoadedCount == mTotalCount && mComplete && pGeneration == *mGeneration) {
            mComplete();
        }
    } catch (const LuGameException& error) {
        TLogger::LogEx(error, "preload: a progress or complete callback failed");
    }
}

}  // namespace Vrel
