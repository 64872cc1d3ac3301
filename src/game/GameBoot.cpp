/*
 * Prepares a world for the game's scenes and loads the first one. Each component group is
 * registered only if one name from it is absent, so calling this again adds nothing twice.
 */
#include "game/GameBoot.h"

#include "engine/anim/MotionComponents.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"

namespace lumbra {

void RegisterSceneComponents(engine::World& world) {
    engine::ComponentRegistry& registry = world.Components();
    if (!registry.Contains("Image")) {
        engine::RegisterUiComponents(registry);
    }
    if (!registry.Contains("SkeletonAnimation")) {
        engine::RegisterMotionComponents(registry);
    }
    if (!registry.Contains("GameManager")) {
        RegisterGameComponents(registry);
    }
}

void LoadGameScene(engine::World& world) {
    // Must come first, since the scene's objects are built from these registered names.
    RegisterSceneComponents(world);
    world.LoadScene(world.Get<engine::Resources>().LoadTemplate("scenes/Game"));
}

}  // namespace lumbra
