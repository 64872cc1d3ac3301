#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class World;
}

namespace QuorexCloud {

class Quorex;
class TimesTaskManager;

// Drives the session's task ticker from the engine: a pass every fixed step (0.02 s), timed by
// the engine's real-time clock, which is the virtual clock in headless runs. It does nothing else.
class QuorexGlobalBehaviour : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "QuorexGlobalBehaviour";

    QuorexGlobalBehaviour(engine::GameObject& owner, Quorex& quorex);

    // Creates the persistent object that carries the ticker for this session, once per world.
    static QuorexGlobalBehaviour& Attach(engine::World& world, Quorex& quorex);
    // The running component, or null before Attach (or after its object is gone).
    static QuorexGlobalBehaviour* Global();

    Quorex& GetQuorex() const { return mQuorex; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    Quorex& mQuorex;
    TimesTaskManager& mTasks;
};

}  // namespace QuorexCloud
