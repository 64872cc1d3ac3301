/*
 * Brings scene templates into the world and takes them out again, with every world change put off
 * to the next frame through the timer. A map request fetches its bundle, parses the scene inside
 * and opens it; when the bundle yields no scene, the request goes down the same path as a plain
 * scene load. Added scenes are tracked by name in mAdded, and a destruction listener drops roots
 * that are freed elsewhere. A generation counter, compared by each deferred step, cancels what was
 * queued before a Dispose.
 */
#include "framework/ui/load/SceneManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/core/log/LuGameException.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/timer/TimerManager.h"
#include "framework/ui/load/AssetManager.h"

namespace Vrel {
namespace {

// Only LuGameException is caught and logged; any other exception passes on to the caller. An empty
// function is accepted, so completion callbacks are optional.
void RunGuarded(const std::function<void()>& pCall, const std::string& pWhat) {
    if (!pCall) {
        return;
    }
    try {
        pCall();
    } catch (const LuGameException& error) {
        TLogger::LogEx(error, pWhat);
    }
}

}  // namespace

SceneManager::SceneManager()
    : mOnDestroyed(std::make_shared<NodeDestroyed>([this](engine::GameObject& pObject) {
          // Matches by address, so a root freed by other code is dropped even if it was renamed;
          // otherwise AddedScene would hand out a dangling pointer.
          std::erase_if(mAdded, [&](const auto& pEntry) { return pEntry.second == &pObject; });
      })) {
    if (engine::World* world = LumbraApp::World()) {
        world->Get<NodeWatch>().Watch(mOnDestroyed);
    }
}

SceneManager::~SceneManager() = default;

void SceneManager::OnEvent(ModuleState pState) {
    if (pState == ModuleState::Dispose) {
        mCurLoadData = {};
        // Deferred steps compare the number they captured with this one: a step queued at 3 does
        // nothing once it is 4. The callback of a map load dropped here is not run.
        ++*mGeneration;
    }
}

engine::GameObject* SceneManager::AddedScene(const std::string& pName) const {
    const auto found = mAdded.find(pName);
    return found == mAdded.end() ? nullptr : found->second;
}

void SceneManager::NextFrame(std::function<void()> pAction) {
    LumbraApp::Timer()
        .Action([token = std::weak_ptr<int>(mGeneration), generation = *mGeneration,
                 action = std::move(pAction)] {
            // Tested before the action runs, because actions capture a raw this: an expired token
            // means the manager is gone, a different number means it was disposed in between.
            const std::shared_ptr<int> live = token.lock();
            if (live && *live == generation) {
                action();
            }
        })
        .SetLoop(1);
}

bool SceneManager::LoadMapAsync(const std::string& pName, Complete pComplete) {
    if (IsLoadingMap()) {
        TLogger::Warning("map '" + pName + "' not loaded: map '" + mCurLoadData.name + "' is still loading");
        return false;
    }
    // Must be set before the request: OnMapBundle reads the name from here, and a non-empty name
    // is what marks a map as loading.
    mCurLoadData = {pName, std::move(pComplete)};
    LumbraApp::Asset().LoadBundleAsync(AssetSubType::Map, pName,
                                       [this, token = std::weak_ptr<int>(mGeneration),
                                        generation = *mGeneration](IBundleResponse* pResponse) {
                                           const std::shared_ptr<int> live = token.lock();
                                           if (live && *live == generation) {
                                               OnMapBundle(pResponse);
                                           }
                                       });
    return true;
}

void SceneManager::OnMapBundle(IBundleResponse* pResponse) {
    const std::string name = mCurLoadData.name;
    // For the map "town" the bundle is searched for "town.json"; without it, LoadSceneAsync reads
    // "scenes/town".
    const std::string* scene = pResponse ? pResponse->GetAsset(name + ".json") : nullptr;
    if (!scene) {
        // No bundle (folders, during development) or none holding the scene: the resources answer.
        LoadSceneAsync(name, LoadSceneMode::Additive, [this](const std::string&, bool) { FinishMap(); });
        return;
    }
    std::optional<engine::Template> parsed;
    try {
        // Parsed now, while the response is at hand, so only the finished template travels to the
        // next frame. A parse failure leaves it empty: nothing is opened, but FinishMap still
        // runs.
        parsed = engine::Template::Parse(*scene, pResponse->abName() + ":" + name + ".json");
    } catch (const std::exception& error) {
        TLogger::Error("map '" + name + "': " + error.what());
    }
    NextFrame([this, name, parsed = std::move(parsed)] {
        if (parsed) {
            Open(name, LoadSceneMode::Additive, *parsed);
        }
        FinishMap();
    });
}

void SceneManager::FinishMap() {
    // Name and callback are taken out and the state cleared before the call, so the callback can
    // start the next map without being refused as busy.
    Complete callback = std::move(mCurLoadData.callback);
    const std::string name = std::exchange(mCurLoadData.name, {});
    mCurLoadData = {};
    RunGuarded(callback, "map '" + name + "': the completion callback failed");
}

void SceneManager::UnloadMapAsync(const std::string& pName, Complete pComplete) {
    // The bundle is released at once, while the scene's objects go on the next frame.
    LumbraApp::Asset().DelBundle(AssetSubType::Map, pName);
    UnloadSceneAsync(pName, std::move(pComplete));
}

void SceneManager::LoadSceneAsync(const std::string& pName, LoadSceneMode pMode, SceneCallback pCallback) {
    NextFrame([this, pName, pMode, callback = std::move(pCallback)] {
        bool loaded = false;
        try {
            // The world is looked up when the step runs, not when the load was asked for. A
            // missing world is thrown so that it ends like an unreadable template: logged, with
            // loaded false.
            engine::World* world = LumbraApp::World();
            if (!world) {
                throw std::runtime_error("no world is attached");
            }
            Open(pName, pMode, world->Get<engine::Resources>().LoadTemplate("scenes/" + pName));
            loaded = true;
        } catch (const std::exception& error) {
            TLogger::Error("scene '" + pName + "' not loaded: " + error.what());
        }
        if (callback) {
            RunGuarded([&] { callback(pName, loaded); }, "scene '" + pName + "': the loaded callback failed");
        }
    });
}

void SceneManager::Open(const std::string& pName, LoadSceneMode pMode, const engine::Template& pScene) {
    engine::World* world = LumbraApp::World();
    if (!world) {
        TLogger::Error("scene '" + pName + "' not opened: no world is attached");
        return;
    }
    // A scene opened this way gets no entry in mAdded, so UnloadSceneAsync has no root to find for
    // it.
    if (pMode == LoadSceneMode::Single) {
        world->LoadScene(pScene);
        return;
    }
    if (engine::GameObject* previous = AddedScene(pName)) {
        // Loaded again: the new copy replaces the old, as a scene is there once.
        world->Destroy(*previous);
        // Harmless if the destruction listener has already removed the entry.
        mAdded.erase(pName);
    }
    engine::GameObject& root = world->Instantiate(pScene);
    root.SetName(pName);
    mAdded[pName] = &root;
}

void SceneManager::UnloadSceneAsync(const std::string& pName, Complete pComplete) {
    NextFrame([this, pName, complete = std::move(pComplete)] {
        // An unknown name destroys nothing, yet the completion callback still runs.
        if (engine::GameObject* root = AddedScene(pName)) {
            mAdded.erase(pName);
            root->GetWorld().Destroy(*root);
        }
        RunGuarded(complete, "scene '" + pName + "': the unloaded callback failed");
    });
}

}  // namespace Vrel
