#pragma once

#include "engine/core/Math.h"

namespace Vrel {

// One node's local transform as a transform file keeps it. `rotation` holds the x, y and z of
// the local rotation quaternion (its w is not stored).
struct SaverTranformData {
    engine::Vec3 postion;
    engine::Vec3 rotation;
    engine::Vec3 scale;

    friend bool operator==(const SaverTranformData&, const SaverTranformData&) = default;
};

}  // namespace Vrel
