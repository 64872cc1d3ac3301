/*
 * Answers questions about the network and turns the pointer's place on the canvas into a world
 * position. The position passes through three steps: bounds check, optional camera matrix, then
 * the target's depth.
 */
#include "framework/core/util/GameUtil.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/PointerInput.h"
#include "engine/web/NetworkReachability.h"
#include "framework/core/util/RandomTool.h"

namespace Vrel {

bool GameUtil::netAvailable() {
    return engine::CurrentNetworkReachability() != engine::NetworkReachability::NotReachable;
}

bool GameUtil::isWifi() {
    return engine::CurrentNetworkReachability() == engine::NetworkReachability::ViaLocalAreaNetwork;
}

engine::Vec3 GameUtil::MousePositionToWorld(const engine::GameObject* pCamera,
                                            const engine::GameObject& pTarget) {
    engine::World& world = pTarget.GetWorld();
    const engine::Vec2 half = world.CanvasSize() * 0.5f;
    engine::Vec2 point = world.Get<engine::PointerInput>().Position();
    // Canvas coordinates have their origin at the centre, so "on the canvas" is within half its size.
    if (!(std::abs(point.x) <= half.x && std::abs(point.y) <= half.y)) {
        point = {RandomTool::Range(-half.x, half.x), RandomTool::Range(-half.y, half.y)};
    }
    if (pCamera != nullptr) {
        point = pCamera->GetTransform().WorldMatrix().Apply(point);
    }
    return {point.x, point.y, pTarget.GetTransform().WorldPosition().z};
}

}  // namespace Vrel
