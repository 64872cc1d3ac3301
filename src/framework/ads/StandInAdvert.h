#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
class Text;
class World;
}  // namespace engine

namespace Vrel {

// The ad network's stand-in advert, drawn over every screen while the network shows one: a
// full-screen cover that takes every press beneath it, a countdown of the seconds left, then
// the outcome ("reward granted" or "closed early"; none for an interstitial) and a close button,
// which hands the close to the network so the runtime reports what it always reports.
class StandInAdvert : public engine::Behaviour {
  public:
    static constexpr std::string_view kName = "StandInAdvert";
    static constexpr std::string_view kRewardGranted = "reward granted";
    static constexpr std::string_view kClosedEarly = "closed early";

    using Behaviour::Behaviour;

    // The overlay (made on first use) on the framework's top layer, else its main canvas, else
    // the world's root, shown on top of its siblings. It draws the advert of the ad module's
    // network runtime, found afresh every frame, so it outlives neither; with none shown it hides.
    static StandInAdvert& Show(engine::World& pWorld);
    // The overlay's object where Show puts it, if made.
    static engine::GameObject* Find(engine::World& pWorld);

    void Update() override;

  private:
    void Build();
    void OnClose();

    engine::GameObject* mCountdownGo = nullptr;
    engine::Text* mCountdown = nullptr;
    engine::Text* mTitle = nullptr;
    engine::GameObject* mOutcomeGo = nullptr;
    engine::Text* mOutcome = nullptr;
    engine::GameObject* mCloseGo = nullptr;
    int mShownSeconds = -1;
    int mShownState = -1;
};

}  // namespace Vrel
