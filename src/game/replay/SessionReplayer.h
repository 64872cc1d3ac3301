#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/WorldSubsystem.h"
#include "game/replay/PlayerDigest.h"
#include "game/replay/SessionRecording.h"

namespace engine {
class KeyValueStore;
class WebClient;
class World;
}  // namespace engine

namespace lumbra {

// How a replay went.
struct ReplayOutcome {
    std::int64_t framesPlayed = 0;
    // The first frame after which the player state differed from the recorded one.
    std::optional<std::int64_t> firstDifference;
    bool finalStateMatches = false;
    // Requests the replayed session made that the recording does not hold at their place.
    std::size_t strayRequests = 0;
    // The replay's window was closed before the last frame: what ran was checked, the end was not.
    bool closedEarly = false;
    // One paragraph for the person who asked for the replay.
    std::string summary;

    bool Matches() const {
        return finalStateMatches && !firstDifference && strayRequests == 0 && !closedEarly;
    }
    // Something was found to differ (a state, a request), as far as the replay ran.
    bool Differs() const {
        return firstDifference || strayRequests > 0 || (!closedEarly && !finalStateMatches);
    }
};

// Shows a replay as it runs (a window): called after every frame with the real seconds it was
// recorded with; false stops the replay after that frame (the window was closed).
using ReplayView = std::function<bool(double frameSeconds)>;

// Plays a recording back in a world whose game scene is loaded: answers the web client from the
// recorded replies, gives each frame its recorded real seconds and inputs, and after every frame
// compares the player state's digest with the recorded one.
class SessionReplayer : public engine::WorldSubsystem {
  public:
    explicit SessionReplayer(engine::World& world) : mWorld(world) {}

    // Before the first frame: the recorded replies go to `client` from now on.
    void Start(const Recording& recording, engine::KeyValueStore& store, engine::WebClient& client);
    // Runs every recorded frame (stopping early when the game quits of itself or `view` says
    // so), then the end's inputs, or a quit for a recording cut short or a view closed.
    void Run(const std::function<void(engine::World&)>& onFrame = {}, const ReplayView& view = {});
    // After the run, with the store as the session left it.
    ReplayOutcome Finish();

    void LateUpdate() override;

  private:
    void Inject(const std::vector<engine::InputRecord>& inputs);

    engine::World& mWorld;
    const Recording* mRecording = nullptr;
    engine::KeyValueStore* mStore = nullptr;
    engine::WebClient* mClient = nullptr;
    std::optional<PlayerDigestWatch> mDigest;
    std::string mExpected;
    std::size_t mNextDigest = 0;
    std::optional<std::int64_t> mFirstDifference;
    std::int64_t mFramesPlayed = 0;
    std::int64_t mLastFrame = 0;
    bool mClosedEarly = false;
};

}  // namespace lumbra
