#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/ui/asset/AssetTypes.h"
#include "framework/ui/window/UIManager.h"

namespace Vrel {

// The preload module: a list of sounds, windows, maps and other bundles loaded with a progress
// report.
// Every entry completes once, loaded or not (a failure is logged), so the complete callback
// always comes; an empty list completes at once.
class PreloadManager : public LuGameModule {
  public:
    struct PreloadData {
        AssetSubType type;
        std::string name;
        std::shared_ptr<UControllerBase> shareObj;  // the window, for a window entry
    };

    PreloadManager();
    ~PreloadManager() override;

    // Zeroes the counts and drops the callbacks and the list; answers of an earlier start that
    // are still on their way no longer count.
    void Prepare();
    void AddObject(AssetSubType pSubType, std::string pName);
    template <class T>
    void AddUI() {
        std::shared_ptr<UControllerBase> window = LumbraApp::UI().Controller<T>();
        mLoadingPool.push_back({AssetSubType::UIModule, std::string(window->uiName()), std::move(window)});
    }
    void OnProgress(std::function<void(float)> pCallback) { mProgress = std::move(pCallback); }
    void OnComplete(std::function<void()> pCallback) { mComplete = std::move(pCallback); }
    // Starts every entry in list order: sounds through the sound module, windows as preload
    // requests of the window module, maps through the scene module, anything else as a bundle held
    // by the asset module.
    void StartLoad();

    int totalCount() const { return mTotalCount; }
    int curLoadedCount() const { return mCurLoadedCount; }
    float progressRate() const { return mProgressRate; }

  private:
    void Loaded(int pGeneration);

    int mTotalCount = 0;
    int mCurLoadedCount = 0;
    float mProgressRate = 0;
    std::vector<PreloadData> mLoadingPool;
    std::function<void(float)> mProgress;
    std::function<void()> mComplete;
    std::shared_ptr<int> mGeneration = std::make_shared<int>(0);
};

}  // namespace Vrel
