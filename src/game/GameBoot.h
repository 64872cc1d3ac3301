#pragma once

namespace engine {
class World;
}

namespace lumbra {

// Registers every component type the game's scenes name (the engine's UI and motion ones and the
// game's own) with the world.
void RegisterSceneComponents(engine::World& world);
// Loads the game's first scene, "scenes/Game". The world's GameServices should be filled first.
void LoadGameScene(engine::World& world);

}  // namespace lumbra
