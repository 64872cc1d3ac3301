#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/module/LuGameModule.h"
#include "framework/ui/asset/AssetTypes.h"
#include "framework/ui/pool/NodeWatch.h"

namespace engine {
class GameObject;
}

namespace Vrel {

class IBundleResponse;

// Called with a clone of the asked-for template, or with none when its bundle, its asset or the
// template in it could not be read (the reason is logged).
using ThingCallback = std::function<void(engine::GameObject*)>;

// The thing module: pools of cloned objects per asset name. Objects waiting in a pool are parked
// under the pool node, far off screen. Every caller of Get is answered: callers that ask while the
// asset is on its way wait for it and get a clone each.
class ThingManager : public LuGameModule {
  public:
    static constexpr engine::Vec3 kMissingPos{9999, 9999, 0};

    ThingManager();
    ~ThingManager() override;

    // Every state empties the pools (destroying what is in them) and forgets the loads on their
    // way; their callers are not answered.
    void OnEvent(ModuleState pState) override;

    void Get(AssetSubType pType, const std::string& pName, ThingCallback pCallback);
    void ReturnToPool(AssetSubType pType, const std::string& pName, engine::GameObject& pObject);

    std::size_t PooledCount(const std::string& pName) const;
    bool IsLoading(const std::string& pName) const { return mLoading.contains(pName); }

  private:
    struct ThingLoadingData {
        AssetSubType type;
        std::string name;
        std::vector<ThingCallback> callbacks;
    };

    void OnArrived(const std::string& pName, IBundleResponse* pResponse);
    static void Answer(const std::string& pName, const ThingCallback& pCallback, engine::GameObject* pObject);
    void Place(AssetSubType pType, engine::GameObject& pObject);
    void Clear();

    std::map<std::string, std::vector<engine::GameObject*>> mObjectPools;
    std::map<std::string, ThingLoadingData> mLoading;
    // Answers of loads this module no longer waits for find the token changed and do nothing.
    std::shared_ptr<int> mGeneration = std::make_shared<int>(0);
    std::shared_ptr<NodeDestroyed> mOnDestroyed;
};

}  // namespace Vrel
