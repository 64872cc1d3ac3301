#pragma once

#include <string>

namespace engine {
class World;
}

namespace lumbra {

// The game's one way to send an analytics event: the name, with no parameters, to the service
// client, which hands it to the event pipeline.
class PlayerEventController {
  public:
    static void LogEvent(engine::World& world, const std::string& message);
};

}  // namespace lumbra
