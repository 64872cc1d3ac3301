#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/InputObserver.h"
#include "engine/core/Math.h"
#include "engine/core/WorldSubsystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/schedule/Scheduler.h"
#include "engine/time/Clock.h"

namespace engine {

class Behaviour;
class Template;

// One running game: the scene tree, the clock, the scheduler, the engine subsystems and the
// frame loop. A backend owns the world and calls RunFrame; tests call Step, which runs frames of
// virtual time as fast as the machine allows.
class World {
  public:
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;
    static constexpr Vec2 kReferenceCanvas{720, 1280};

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& GetClock() { return mClock; }
    const Clock& GetClock() const { return mClock; }
    Scheduler& GetScheduler() { return mScheduler; }
    ComponentRegistry& Components() { return mComponents; }
    const ComponentRegistry& Components() const { return mComponents; }

    // The canvas in reference units; root objects lay out against it.
    Vec2 CanvasSize() const { return mCanvasSize; }
    void SetCanvasSize(Vec2 size);

    // Grows whenever something that can change the drawn picture changes: every setter of a
    // transform, an object's activity, parent or order, a graphic, a canvas group, a component
    // or object coming or going, the canvas size. A backend that drew this version already may
    // skip building and drawing the frame.
    std::uint64_t VisualVersion() const { return mVisualVersion; }
    void MarkVisualChange() { ++mVisualVersion; }

    // Grows whenever the answer to a lookup in the tree may change: an object joining, leaving,
    // being freed, moving to another parent or sibling place, or being renamed, and a component
    // being added or removed. A pointer found under one version stays valid while it holds, so a
    // caller that asks the same thing every frame may keep the answer (see PathCache).
    std::uint64_t StructureVersion() const { return mStructureVersion; }

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Builds a template's tree under `parent` (nullptr: a new root). The whole tree exists before
    // the first Awake runs, so Awake may Find its children. Throws TemplateError, naming the file
    // and the place in it, before anything is added.
    GameObject& Instantiate(const Template& source, GameObject* parent = nullptr);
    // Deferred to the end of the frame, as in a Unity-style engine.
    void Destroy(GameObject& object);
    void DestroyImmediate(GameObject& object);
    // Keeps a root object across LoadScene.
    void DontDestroyOnLoad(GameObject& object);

    std::span<const std::unique_ptr<GameObject>> Roots() const { return mRoots; }
    // "Canvas/Main/Spin": the first name picks a root.
    GameObject* Find(std::string_view path) const;

    // Replaces every non-persistent root with the scene's tree, then tells the listeners, before
    // any new behaviour has had its first frame.
    void LoadScene(const Template& scene);
    void AddSceneLoadedListener(std::function<void()> listener);

    // `co_await world.Delay(s)` / `co_await world.NextFrame()` from any coroutine (engine::Task
    // among them); the coroutine resumes on the main thread during the scheduler's pass.
    SchedulerWait Delay(double gameSeconds) { return SchedulerWait(mScheduler, gameSeconds); }
    SchedulerWait NextFrame() { return SchedulerWait(mScheduler, 0); }

    void RunFrame(double realSeconds);
    void Step(double seconds, double frameSeconds = kDefaultFrameSeconds);

    void SetPaused(bool paused);
    void SetFocused(bool focused);
    // Tells every behaviour the application is quitting and asks the backend to stop.
    void Quit();
    bool QuitRequested() const { return mQuitRequested; }

    // Told of every input that reaches the world from outside a frame (a backend's pointer
    // events, focus, pause and quit); what the game itself does inside a frame is not input.
    // Nullptr stops it. The observer must outlive the world or be taken off first.
    void SetInputObserver(InputObserver* observer) { mInputObserver = observer; }
    void ReportInput(const InputRecord& input) {
        if (mInputObserver != nullptr && !mInFrame) {
            mInputObserver->OnInput(input);
        }
    }

    // Engine subsystems, created on first use with the world as their argument.
    template <class T>
    T& Get() {
        for (auto& [type, subsystem] : mSubsystems) {
            if (type == typeid(T)) {
                return static_cast<T&>(*subsystem);
            }
        }
        auto created = std::make_unique<T>(*this);
        T& result = *created;
        mSubsystems.emplace_back(typeid(T), std::move(created));
        return result;
    }

    std::size_t BehaviourCount() const;

  private:
    friend class Behaviour;
    friend class GameObject;
    friend class Lifecycle;

    // By index: a hook may create another subsystem (a web reply's continuation reaching one for
    // the first time), which appends to the list and may move it; the new one is called too.
    template <class Call>
    void ForEachSubsystem(Call call) {
        for (std::size_t i = 0; i < mSubsystems.size(); ++i) {
            call(*mSubsystems[i].second);
        }
    }

    void MarkStructureChange() { ++mStructureVersion; }
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    void NotifyDestroyed(GameObject& object);
    void NotifyComponentDestroyed(Component& component);
    void AddRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> DetachRoot(GameObject& object);
    void RunStarts();
    template <class Call>
    void ForEachRunning(Call call);
    // Started, enabled, active in the hierarchy and not being destroyed.
    static bool Runs(const Behaviour& behaviour);
    template <class Call>
    void CallIfRunning(std::size_t index, Call& call);
    // A behaviour was registered, enabled or activated: it may now start, or run where the running
    // list lacks it. The list is rebuilt before the next pass, and a pass under way walks every
    // behaviour from where it is.
    void MarkMayRun() {
        mRunningChanged = true;
        mStartsChanged = true;
    }
    void RebuildRunning();
    void MarkDestroying(GameObject& object);
    void FlushDestroyed();
    void Compact();

    Clock mClock;
    Scheduler mScheduler{mClock};
    ComponentRegistry mComponents;
    Vec2 mCanvasSize = kReferenceCanvas;
    std::vector<std::unique_ptr<GameObject>> mRoots;
    std::vector<Behaviour*> mBehaviours;  // awoken behaviours, in the order they woke; null = gone
    // Indices into mBehaviours of those running when the list was last built, in wake order. A
    // behaviour that stops running stays listed until the next rebuild (each call checks anew);
    // one that starts running marks the list changed. Most behaviours of a game are on hidden
    // screens, and walking them all three times a frame was most of a headless frame's cost.
    std::vector<std::size_t> mRunning;
    bool mRunningChanged = true;
    // Set with mRunningChanged; without it no waiting behaviour can start, and RunStarts walks none.
    bool mStartsChanged = true;
    std::vector<Behaviour*> mPendingStart;
    std::vector<GameObject*> mToDestroy;
    std::vector<std::function<void()>> mSceneLoadedListeners;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSubsystem>>> mSubsystems;
    std::uint64_t mVisualVersion = 0;
    std::uint64_t mStructureVersion = 0;
    bool mQuitRequested = false;
    bool mNeedsCompaction = false;
    bool mInFrame = false;
    InputObserver* mInputObserver = nullptr;
};

}  // namespace engine
