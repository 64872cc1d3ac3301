#include "game/services/PlayerEventController.h"

#include "engine/core/World.h"
#include "game/services/GameServices.h"

namespace lumbra {

void PlayerEventController::LogEvent(engine::World& world, const std::string& message) {
    world.Get<GameServices>().Session().LogEvent(message);
}

}  // namespace lumbra
