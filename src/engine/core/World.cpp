#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/resources/TemplateBuilder.h"

namespace engine {

World::World() {
    // Steady-state frames must not allocate: give the per-frame lists room up front.
    mBehaviours.reserve(256);
    mRunning.reserve(256);
    mPendingStart.reserve(64);
    mToDestroy.reserve(64);
}

World::~World() {
    while (!mRoots.empty()) {
        DestroyImmediate(*mRoots.back());
    }
    // Subsystems may hold references into each other; the last created goes first.
    while (!mSubsystems.empty()) {
        mSubsystems.pop_back();
    }
}

void World::SetCanvasSize(Vec2 size) {
    if (size == mCanvasSize) {
        return;
    }
    mCanvasSize = size;
    MarkVisualChange();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    if (parent) {
        parent->AdoptChild(std::move(object));
    } else {
        AddRoot(std::move(object));
    }
    Lifecycle::UpdateActivation(created);
    return created;
}

GameObject& World::Instantiate(const Template& source, GameObject* parent) {
    std::unique_ptr<GameObject> tree = TemplateBuilder(*this).Build(source);
    GameObject& created = *tree;
    if (parent) {
        parent->AdoptChild(std::move(tree));
    } else {
        AddRoot(std::move(tree));
    }
    Lifecycle::UpdateActivation(created);
    return created;
}

void World::Destroy(GameObject& object) {
    if (object.mDestroying) {
        return;
    }
    MarkDestroying(object);
    mToDestroy.push_back(&object);
}

void World::MarkDestroying(GameObject& object) {
    // The whole subtree stops receiving frame calls now, though it is freed only at the frame's end.
    object.mDestroying = true;
    for (const auto& child : object.mChildren) {
        MarkDestroying(*child);
    }
}

void World::DestroyImmediate(GameObject& object) {
    object.mDestroying = true;
    Lifecycle::TearDown(object);
    std::unique_ptr<GameObject> owned =
        object.mParent ? object.mParent->DetachChild(object) : DetachRoot(object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    if (object.mParent) {
        Log::Warning("DontDestroyOnLoad: \"" + object.Name() +
                     "\" is not a root object; it stays with its parent");
        return;
    }
    object.mPersistent = true;
}

GameObject* World::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : mRoots) {
        if (root->Name() == rootName) {
            return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void World::LoadScene(const Template& scene) {
    // Built first, so a broken scene file leaves the current one running.
    std::unique_ptr<GameObject> tree = TemplateBuilder(*this).Build(scene);
    for (std::size_t i = mRoots.size(); i-- > 0;) {
        if (!mRoots[i]->mPersistent) {
            DestroyImmediate(*mRoots[i]);
        }
    }
    GameObject& root = *tree;
    AddRoot(std::move(tree));
    Lifecycle::UpdateActivation(root);
    for (std::size_t i = 0; i < mSceneLoadedListeners.size(); ++i) {
        mSceneLoadedListeners[i]();
    }
}

void World::AddSceneLoadedListener(std::function<void()> listener) {
    mSceneLoadedListeners.push_back(std::move(listener));
}

bool World::Runs(const Behaviour& behaviour) {
    // The fields, not their accessors: unoptimised test builds call every accessor, and this check
    // runs three times a frame for every behaviour running.
    const GameObject& object = behaviour.GetGameObject();
    return behaviour.mStarted && behaviour.mEnabled && object.mActiveInHierarchy && !object.mDestroying;
}

template <class Call>
void World::CallIfRunning(std::size_t index, Call& call) {
    Behaviour* behaviour = mBehaviours[index];
    if (behaviour && Runs(*behaviour)) {
        try {
            call(*behaviour);
        } catch (const std::exception& e) {
            Log::Error("\"" + behaviour->GetGameObject().Name() + "\": a frame call threw: " + e.what());
        }
    }
}

template <class Call>
void World::ForEachRunning(Call call) {
    if (mRunningChanged) {
        RebuildRunning();
    }
    // Calls in wake order, as a walk of every behaviour would make them. Once a call lets another
    // behaviour start running (enabled, activated), the list may lack it, so the rest of the pass
    // walks every behaviour after the current one. Indexing, not iterators: behaviours woken
    // during the pass are appended and skipped until started.
    for (std::size_t listed = 0; listed < mRunning.size(); ++listed) {
        const std::size_t index = mRunning[listed];
        CallIfRunning(index, call);
        if (mRunningChanged) {
            for (std::size_t rest = index + 1; rest < mBehaviours.size(); ++rest) {
                CallIfRunning(rest, call);
            }
            return;
        }
    }
}

void World::RebuildRunning() {
    mRunning.clear();
    for (std::size_t i = 0; i < mBehaviours.size(); ++i) {
        const Behaviour* behaviour = mBehaviours[i];
        if (behaviour && Runs(*behaviour)) {
            mRunning.push_back(i);
        }
    }
    mRunningChanged = false;
}

void World::RunStarts() {
    if (!mStartsChanged) {
        return;
    }
    // Cleared first: a Start that enables a behaviour already passed has it start next frame.
    mStartsChanged = false;
    for (std::size_t i = 0; i < mPendingStart.size(); ++i) {
        Behaviour* behaviour = mPendingStart[i];
        if (!behaviour || behaviour->mStarted || !behaviour->IsActiveAndEnabled() ||
            behaviour->GetGameObject().IsDestroying()) {
            continue;
        }
        behaviour->mStarted = true;
        mRunningChanged = true;
        try {
            behaviour->Start();
        } catch (const std::exception& e) {
            Log::Error("\"" + behaviour->GetGameObject().Name() + "\": Start threw: " + e.what());
        }
    }
    // Those not yet enabled keep waiting for their first enabled frame.
    std::erase_if(mPendingStart, [](Behaviour* b) { return !b || b->mStarted; });
}

void World::RunFrame(double realSeconds) {
    mClock.BeginFrame(realSeconds);
    mInFrame = true;
    ForEachSubsystem([](WorldSubsystem& subsystem) { subsystem.PreUpdate(); });
    RunStarts();
    while (mClock.TakeFixedStep()) {
        ForEachRunning([](Behaviour& b) { b.FixedUpdate(); });
        ForEachSubsystem([](WorldSubsystem& subsystem) { subsystem.FixedUpdate(); });
    }
    ForEachRunning([](Behaviour& b) { b.Update(); });
    mScheduler.Tick();
    ForEachSubsystem([](WorldSubsystem& subsystem) { subsystem.Update(); });
    ForEachRunning([](Behaviour& b) { b.LateUpdate(); });
    ForEachSubsystem([](WorldSubsystem& subsystem) { subsystem.LateUpdate(); });
    FlushDestroyed();
    Compact();
    mInFrame = false;
}

void World::Step(double seconds, double frameSeconds) {
    frameSeconds = frameSeconds > 0 ? frameSeconds : kDefaultFrameSeconds;
    // Whole frames counted up front, so repeated Steps do not drift through rounding.
    const auto frames = static_cast<long long>(seconds / frameSeconds + 1e-6);
    for (long long i = 0; i < frames; ++i) {
        RunFrame(frameSeconds);
    }
    const double rest = seconds - static_cast<double>(frames) * frameSeconds;
    if (rest > 1e-9) {
        RunFrame(rest);
    }
}

void World::SetPaused(bool paused) {
    ReportInput({paused ? InputKind::Pause : InputKind::Resume, {}});
    for (std::size_t i = 0; i < mBehaviours.size(); ++i) {
        if (mBehaviours[i]) {
            mBehaviours[i]->OnApplicationPause(paused);
        }
    }
}

void World::SetFocused(bool focused) {
    ReportInput({focused ? InputKind::Focus : InputKind::Blur, {}});
    for (std::size_t i = 0; i < mBehaviours.size(); ++i) {
        if (mBehaviours[i]) {
            mBehaviours[i]->OnApplicationFocus(focused);
        }
    }
}

void World::Quit() {
    if (mQuitRequested) {
        return;
    }
    mQuitRequested = true;
    ReportInput({InputKind::Quit, {}});
    for (std::size_t i = 0; i < mBehaviours.size(); ++i) {
        if (mBehaviours[i]) {
            mBehaviours[i]->OnApplicationQuit();
        }
    }
}

std::size_t World::BehaviourCount() const {
    return static_cast<std::size_t>(
        std::count_if(mBehaviours.begin(), mBehaviours.end(), [](Behaviour* b) { return b; }));
}

void World::RegisterBehaviour(Behaviour& behaviour) {
    mBehaviours.push_back(&behaviour);
    MarkMayRun();
    mPendingStart.push_back(&behaviour);
}

void World::UnregisterBehaviour(Behaviour& behaviour) {
    std::replace(mBehaviours.begin(), mBehaviours.end(), &behaviour, static_cast<Behaviour*>(nullptr));
    std::replace(mPendingStart.begin(), mPendingStart.end(), &behaviour, static_cast<Behaviour*>(nullptr));
    mScheduler.ForgetOwner(&behaviour);
    mNeedsCompaction = true;
}

void World::NotifyDestroyed(GameObject& object) {
    // A child queued by Destroy goes with its parent; its queue entry must not outlive it.
    std::replace(mToDestroy.begin(), mToDestroy.end(), &object, static_cast<GameObject*>(nullptr));
    ForEachSubsystem([&object](WorldSubsystem& subsystem) { subsystem.OnObjectDestroyed(object); });
}

void World::NotifyComponentDestroyed(Component& component) {
    ForEachSubsystem([&component](WorldSubsystem& subsystem) { subsystem.OnComponentDestroyed(component); });
}

void World::AddRoot(std::unique_ptr<GameObject> object) {
    object->mParent = nullptr;
    object->mInWorld = true;
    mRoots.push_back(std::move(object));
    MarkVisualChange();
    MarkStructureChange();
}

std::unique_ptr<GameObject> World::DetachRoot(GameObject& object) {
    for (auto it = mRoots.begin(); it != mRoots.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<GameObject> detached = std::move(*it);
            mRoots.erase(it);
            detached->mInWorld = false;
            MarkVisualChange();
            MarkStructureChange();
            return detached;
        }
    }
    return nullptr;
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more objects; they are handled in the same flush.
    for (std::size_t i = 0; i < mToDestroy.size(); ++i) {
        if (GameObject* object = mToDestroy[i]) {
            mToDestroy[i] = nullptr;
            DestroyImmediate(*object);
        }
    }
    mToDestroy.clear();
}

void World::Compact() {
    if (mNeedsCompaction) {
        std::erase(mBehaviours, nullptr);
        mNeedsCompaction = false;
        mRunningChanged = true;  // the list's indices moved
    }
}

}  // namespace engine
