/*
 * Connects the engine's update cycle to the session's task manager. Attach finds or creates one
 * named object that survives scene loads, Awake publishes the component and hands the engine's
 * clock to the task manager, and FixedUpdate passes on each step. OnDestroy withdraws both.
 */
#include "service/session/QuorexGlobalBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "service/session/Quorex.h"

namespace QuorexCloud {
namespace {

QuorexGlobalBehaviour* gGlobal = nullptr;

}  // namespace

QuorexGlobalBehaviour::QuorexGlobalBehaviour(engine::GameObject& owner, Quorex& quorex)
    : engine::Behaviour(owner), mQuorex(quorex), mTasks(quorex.Tasks()) {}

// An existing component is returned as it is, still bound to the session it was built with; the
// quorex argument is then unused.
QuorexGlobalBehaviour& QuorexGlobalBehaviour::Attach(engine::World& world, Quorex& quorex) {
    if (engine::GameObject* existing = world.Find(kObjectName)) {
        if (auto* behaviour = existing->GetComponent<QuorexGlobalBehaviour>()) {
            return *behaviour;
        }
    }
    engine::GameObject& object = world.CreateObject(kObjectName);
    world.DontDestroyOnLoad(object);
    return object.AddComponent<QuorexGlobalBehaviour>(quorex);
}

QuorexGlobalBehaviour* QuorexGlobalBehaviour::Global() {
    return gGlobal;
}

void QuorexGlobalBehaviour::Awake() {
    gGlobal = this;
    const engine::Clock& clock = GetWorld().GetClock();
    // Seconds become whole milliseconds, rounded: 1.2346 s gives 1235.
    mTasks.SetClock(
        [&clock] { return static_cast<std::int64_t>(std::llround(clock.RealtimeSinceStartup() * 1000.0)); });
}

void QuorexGlobalBehaviour::FixedUpdate() {
    mTasks.TickFromHost();
}

void QuorexGlobalBehaviour::OnDestroy() {
    // Another component's Awake may have replaced the pointer; that one must stay published.
    if (gGlobal == this) {
        gGlobal = nullptr;
    }
    // The ticker outlives this world; its clock must not read the world's clock once it is gone.
    mTasks.SetClock(TimesTaskManager::SteadyMilliseconds);
}

}  // namespace QuorexCloud
