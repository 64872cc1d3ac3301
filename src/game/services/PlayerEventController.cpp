#include "game/services/PlayerEventController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/GameServices.h"

namespace lumbra {

void PlayerEventController::LogEvent(engine::World& world, const std::string& message) {
    // The trail of a run's events in its log: a seeded run's events can be compared with another's.
    engine::Log::Debug("Event \"" + message + "\"");
    world.Get<GameServices>().Session().LogEvent(message);
}

}  // namespace lumbra
