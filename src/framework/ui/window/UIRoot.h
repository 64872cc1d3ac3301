#pragma once

#include <array>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vrel {

// The window module's scene anchors: "EventSystem", "UICamera" and "Canvas" kept across scenes,
// "RootUI" stretched over the canvas and one node per layer under it, bottom first (the engine
// draws later siblings over earlier ones). Each is published through TransformHub.
class UIRoot {
  public:
    // The four layer nodes in the order of kLayers; none when the framework has no world.
    static std::array<engine::GameObject*, 4> Build();
};

// Makes the window and control components nameable in templates ("UCompBase", "UScale", ...).
void RegisterWindowComponents(engine::World& pWorld);

}  // namespace Vrel
