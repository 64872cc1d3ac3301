#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class TriggerSystem;

// A rectangular trigger area on an object. Its box is `size` around `offset` in the object's
// local space; until a size is set, it is the object's own rectangle (its transform's size and
// pivot), which is what a UI element usually wants. Contacts are found by the world's
// TriggerSystem on each fixed step.
class BoxCollider2D : public Component {
  public:
    explicit BoxCollider2D(GameObject& owner);
    ~BoxCollider2D() override;

    bool Enabled() const { return mEnabled; }
    // A disabled collider ends its contacts at the next fixed step.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    Vec2 Size() const;
    void SetSize(Vec2 size);
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 offset) { mOffset = offset; }

    // The box in the object's local space (its offset applied).
    Rect LocalBox() const;
    // The axis-aligned bounds of the (possibly rotated or scaled) box in canvas space.
    Rect WorldBounds() const;

  private:
    friend class TriggerSystem;
    TriggerSystem& mSystem;
    std::uint32_t mSlot;
    bool mEnabled = true;
    bool mOwnSize = false;
    Vec2 mSize{};
    Vec2 mOffset{};
};

}  // namespace engine
