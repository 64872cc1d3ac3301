/*
 * Adjusts a rectangle once at start when the app reports full screen, either by adding a set
 * amount to its height or y position, or by taking the height from the distance to another object.
 */
#include "framework/ui/control/IphoneXAdapter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "framework/core/module/LumbraApp.h"

namespace Vrel {

void IphoneXAdapter::Start() {
    if (!LumbraApp::isFullScreen()) {
        return;
    }
    engine::Transform& transform = GetGameObject().GetTransform();
    switch (type) {
        case Type::Height:
            transform.SetSizeDelta(transform.SizeDelta().WithY(transform.SizeDelta().y + height));
            return;
        case Type::Pos:
            transform.SetLocalPosition(transform.LocalPosition().WithY(transform.LocalPosition().y + pos));
            return;
        case Type::TargetHeight:
            if (targetTransform) {
                const engine::Vec3 a = transform.LocalPosition();
                const engine::Vec3 b = targetTransform->GetTransform().LocalPosition();
                const float dx = a.x - b.x;
                const float dy = a.y - b.y;
                const float dz = a.z - b.z;
                // Both positions are local, so the distance is meaningful when the two objects
                // share a parent's space. Differences of 3, 4 and 0 give a height of 5.
                transform.SetSizeDelta(transform.SizeDelta().WithY(std::sqrt(dx * dx + dy * dy + dz * dz)));
            }
            return;
        case Type::None:
            return;
    }
}

}  // namespace Vrel
