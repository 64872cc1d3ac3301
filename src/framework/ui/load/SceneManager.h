#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/core/module/LuGameModule.h"
#include "framework/core/timer/TimerOperation.h"
#include "framework/ui/pool/NodeWatch.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine

namespace Vrel {

class IBundleResponse;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// The scene module: one map at a time from its Map bundle, and scenes loaded on their own, either
// in place of the world's scene or added beside it (an added scene is one root object named like
// the scene, so unloading it removes what it brought and nothing else). Loads finish on the next
// frame, never inside the call.
class SceneManager : public LuGameModule {
  public:
    using Complete = std::function<void()>;
    // The scene's name; with `loaded` false when it could not be read (the reason is logged).
    using SceneCallback = std::function<void(const std::string& name, bool loaded)>;

    SceneManager();
    ~SceneManager() override;

    void OnEvent(ModuleState pState) override;

    // Loads the map's bundle and adds the scene it holds under the map's name ("<name>.json"),
    // else the scene of that name from the resources. False, and nothing done, while another map
    // is loading; otherwise `pComplete` runs once, also when the map could not be loaded.
    bool LoadMapAsync(const std::string& pName, Complete pComplete);
    void UnloadMapAsync(const std::string& pName, Complete pComplete);
    // The scene "scenes/<name>" from the resources.
    void LoadSceneAsync(const std::string& pName, LoadSceneMode pMode, SceneCallback pCallback);
    void UnloadSceneAsync(const std::string& pName, Complete pComplete);

    bool IsLoadingMap() const { return !mCurLoadData.name.empty(); }
    // The root of a scene added beside the world's, or none.
    engine::GameObject* AddedScene(const std::string& pName) const;

  private:
    struct MapLoadData {
        std::string name;
        Complete callback;
    };

    void OnMapBundle(IBundleResponse* pResponse);
    void Open(const std::string& pName, LoadSceneMode pMode, const engine::Template& pScene);
    void NextFrame(std::function<void()> pAction);
    void FinishMap();

    MapLoadData mCurLoadData;
    std::map<std::string, engine::GameObject*> mAdded;
    std::shared_ptr<int> mGeneration = std::make_shared<int>(0);
    std::shared_ptr<NodeDestroyed> mOnDestroyed;
};

}  // namespace Vrel
