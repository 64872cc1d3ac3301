/*
 * Simulates clicks, drags and typing by queuing events on the world's PointerInput and TextInput.
 * Clicks and keys are delivered at once through DeliverQueued, while a drag leaves delivery to the
 * frames it runs. An element click raycasts first to learn what it will land on.
 */
#include "engine/ui/UiTestDriver.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {

// The walk starts at the node itself, so an element counts as inside itself; a null node, from a
// raycast that hit nothing, gives false.
bool IsInside(const GameObject* node, const GameObject& ancestor) {
    for (; node; node = node->Parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const GameObject* node = object.Parent(); node; node = node->Parent()) {
        path = node->Name() + "/" + path;
    }
    return path;
}

}  // namespace

void ClickPoint(World& world, Vec2 canvasPoint) {
    PointerInput& input = world.Get<PointerInput>();
    input.PointerDown(canvasPoint);
    input.PointerUp(canvasPoint);
    input.DeliverQueued();
}

bool ClickAt(World& world, GameObject& element) {
    const Vec2 centre = CanvasCenter(element.GetTransform());
    // Looked up before the click, because the handlers it runs may move or remove objects.
    const GameObject* hit = RaycastTopmost(world, centre);
    const bool landed = IsInside(hit, element);
    if (!landed) {
        Log::Warning("click on \"" + PathOf(element) + "\" landed on " +
                     (hit ? "\"" + PathOf(*hit) + "\"" : std::string("nothing")));
    }
    ClickPoint(world, centre);
    return landed;
}

bool Click(World& world, std::string_view path) {
    GameObject* element = world.Find(path);
    if (!element) {
        Log::Warning("click: no object \"" + std::string(path) + "\"");
        return false;
    }
    return ClickAt(world, *element);
}

void Drag(World& world, Vec2 from, Vec2 to, int steps, double frameSeconds) {
    PointerInput& input = world.Get<PointerInput>();
    steps = steps < 1 ? 1 : steps;
    input.PointerDown(from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps from x 0 to 100, t is 0.25, 0.5, 0.75 and 1, so the last move already
        // reaches `to` before the release.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        input.PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        world.RunFrame(frameSeconds);
    }
    input.PointerUp(to);
    world.RunFrame(frameSeconds);
}

void Type(World& world, std::string_view utf8) {
    TextInput& input = world.Get<TextInput>();
    input.TypeText(utf8);
    input.DeliverQueued();
}

void PressKey(World& world, EditKey key) {
    TextInput& input = world.Get<TextInput>();
    input.PressKey(key);
    input.DeliverQueued();
}

}  // namespace engine
