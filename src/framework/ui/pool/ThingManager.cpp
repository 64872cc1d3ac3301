/*
 * Hands out clones of templates by asset name, reusing returned objects before loading anything.
 * Get answers at once from the pool; otherwise it joins the load under way for that name or starts
 * one, and OnArrived parses the asset and makes a clone for each waiting callback. New and
 * returned objects alike are parked far off screen, so the receiver has to place them. A
 * destruction listener removes freed objects from the pools, and a generation counter silences
 * loads that Clear has dropped.
 */
#include "framework/ui/pool/ThingManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/util/TransUtil.h"
#include "framework/ui/load/AssetManager.h"

namespace Vrel {

ThingManager::ThingManager()
    : mOnDestroyed(std::make_shared<NodeDestroyed>([this](engine::GameObject& pObject) {
          // The notice does not say which pool holds the object, so every pool is searched; a
          // pointer left behind would later be handed out by Get.
          for (auto& [name, pool] : mObjectPools) {
              std::erase(pool, &pObject);
          }
      })) {
    if (engine::World* world = LumbraApp::World()) {
        world->Get<NodeWatch>().Watch(mOnDestroyed);
    }
}

ThingManager::~ThingManager() {
    Clear();
}

void ThingManager::OnEvent(ModuleState) {
    Clear();
}

void ThingManager::Clear() {
    mLoading.clear();
    // Loads already requested captured the old number, so their answers return before touching
    // mLoading.
    ++*mGeneration;
    // The pools are moved out first because destroying an object can call the listener, which
    // would otherwise erase from the vector being looped over.
    const auto pools = std::exchange(mObjectPools, {});
    for (const auto& [name, pool] : pools) {
        for (engine::GameObject* object : pool) {
            object->GetWorld().Destroy(*object);
        }
    }
}

std::size_t ThingManager::PooledCount(const std::string& pName) const {
    const auto found = mObjectPools.find(pName);
    return found == mObjectPools.end() ? 0 : found->second.size();
}

void ThingManager::Get(AssetSubType pType, const std::string& pName, ThingCallback pCallback) {
    // Pools and loads are keyed by name alone; the type plays no part in the lookup. The object
    // returned longest ago goes out first.
    if (auto pool = mObjectPools.find(pName); pool != mObjectPools.end() && !pool->second.empty()) {
        engine::GameObject* object = pool->second.front();
        pool->second.erase(pool->second.begin());
        Answer(pName, pCallback, object);
        return;
    }
    // Three requests for "spark" before it arrives make one load and three clones, all placed by
    // the type of the first request.
    if (auto loading = mLoading.find(pName); loading != mLoading.end()) {
        loading->second.callbacks.push_back(std::move(pCallback));
        return;
    }
    // Entered before the load starts, so that OnArrived finds the waiting callback even if the
    // answer comes inside the call.
    mLoading.emplace(pName, ThingLoadingData{pType, pName, {std::move(pCallback)}});
    LumbraApp::Asset().LoadAssetAsync(pType, pName,
                                      [this, name = pName, token = std::weak_ptr<int>(mGeneration),
                                       generation = *mGeneration](IBundleResponse* pResponse) {
                                          const std::shared_ptr<int> live = token.lock();
                                          if (!live || *live != generation) {
                                              return;
                                          }
                                          OnArrived(name, pResponse);
                                      });
}

void ThingManager::OnArrived(const std::string& pName, IBundleResponse* pResponse) {
    const auto found = mLoading.find(pName);
    if (found == mLoading.end()) {
        // Nobody waits for this asset any more, so the bundle it came with is given back.
        if (pResponse) {
            LumbraApp::Asset().DelBundle(*pResponse);
        }
        return;
    }
    // Taken out of mLoading before any callback runs, so a callback that calls Get for the same
    // name cannot append to the list being looped over.
    ThingLoadingData loading = std::move(found->second);
    mLoading.erase(found);
    engine::World* world = LumbraApp::World();
    std::optional<engine::Template> source;
    if (!pResponse) {
        TLogger::Error("thing '" + pName + "': its bundle could not be loaded");
    } else if (!pResponse->loadedAsset()) {
        TLogger::Error("thing '" + pName + "': bundle " + pResponse->abName() +
                       " holds no asset of that name");
    } else if (!world) {
        TLogger::Error("thing '" + pName + "': no world is attached to clone it into");
    } else {
        try {
            source = engine::Template::Parse(*pResponse->loadedAsset(), pResponse->abName() + ":" + pName);
        } catch (const std::exception& error) {
            TLogger::Error("thing '" + pName + "': " + error.what());
        }
    }
    if (pResponse) {
        // The clones are made from the asset kept in memory; the file is not needed any more.
        LumbraApp::Asset().UnloadBundleLink(*pResponse);
    }
    for (const ThingCallback& callback : loading.callbacks) {
        engine::GameObject* clone = nullptr;
        // source is set only after the world was found, so world is not null here. A failed
        // Instantiate gives null to its own caller and the loop goes on.
        if (source) {
            try {
                clone = &world->Instantiate(*source);
                Place(loading.type, *clone);
            } catch (const std::exception& error) {
                TLogger::Error("thing '" + pName + "' cannot be cloned: " + error.what());
            }
        }
        Answer(pName, callback, clone);
    }
}

// A LuGameException from one callback is logged here so the remaining callers are still answered;
// other exceptions pass through.
void ThingManager::Answer(const std::string& pName, const ThingCallback& pCallback,
                          engine::GameObject* pObject) {
    if (!pCallback) {
        return;
    }
    try {
        pCallback(pObject);
    } catch (const LuGameException& error) {
        TLogger::LogEx(error, "thing '" + pName + "': a callback failed");
    }
}

void ThingManager::Place(AssetSubType pType, engine::GameObject& pObject) {
    engine::GameObject* parent =
        pType == AssetSubType::FxUI ? TransformHub::poolUI() : TransformHub::poolScene();
    pObject.SetParent(parent);
    TransUtil::ResetTransform(pObject);
    // Set after the reset, which could otherwise overwrite it. The position is local to the pool
    // node.
    pObject.GetTransform().SetLocalPosition(kMissingPos);
}

void ThingManager::ReturnToPool(AssetSubType pType, const std::string& pName, engine::GameObject& pObject) {
    // Creates the pool on the first return of a name. The type only chooses the parent node, so
    // the name must be the one later passed to Get.
    std::vector<engine::GameObject*>& pool = mObjectPools[pName];
    if (std::find(pool.begin(), pool.end(), &pObject) != pool.end()) {
        return;  // returned twice: one entry, or a later Get would hand it out twice
    }
    Place(pType, pObject);
    pool.push_back(&pObject);
}

}  // namespace Vrel
