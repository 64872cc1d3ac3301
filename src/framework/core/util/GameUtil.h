#pragma once

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Vrel {

struct GameUtil {
    // Whether some network can be reached. A desktop cannot tell Wi-Fi from a wire or a carrier
    // network, so any usable interface counts, and isWifi says the same as netAvailable there.
    static bool netAvailable();
    static bool isWifi();
    static constexpr bool is32Bit() { return sizeof(void*) != 8; }
    // The pointer's last position, seen through the camera node (none: the canvas itself), at
    // the target's depth. A pointer reported outside the canvas is replaced by a random point on it.
    static engine::Vec3 MousePositionToWorld(const engine::GameObject* pCamera,
                                             const engine::GameObject& pTarget);
};

struct EditorUtil {
    static constexpr bool IsBundleMode() { return true; }
};

}  // namespace Vrel
