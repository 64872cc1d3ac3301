#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {

class BoxCollider2D;
class GameObject;
class World;

// Finds trigger contacts between box colliders with a plain overlap test of their world bounds
// on every fixed step (all pairs: the game has a few dozen colliders at most), and tells both
// objects' handlers when a contact starts and ends. A collider that is disabled, whose object is
// inactive, or that is destroyed ends its contacts; a destroyed object hears nothing more. A
// step allocates nothing; only adding colliders beyond the most ever alive grows the tables.
class TriggerSystem : public WorldSubsystem {
  public:
    explicit TriggerSystem(World& world);
    ~TriggerSystem() override;

    bool Touching(const BoxCollider2D& a, const BoxCollider2D& b) const;
    std::size_t ContactCount() const;

    void FixedUpdate() override;
    void OnObjectDestroyed(GameObject& object) override;
    void OnComponentDestroyed(Component& component) override;

  private:
    friend class BoxCollider2D;
    std::uint32_t Add(BoxCollider2D& collider);
    void Remove(std::uint32_t slot);

    struct Slot {
        BoxCollider2D* collider = nullptr;
        std::uint32_t serial = 0;  // changes whenever the slot changes hands
        bool eligible = false;
        std::uint32_t contacts = 0;  // how many slots this one touches
        Rect bounds{};
    };
    struct Event {
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t serialA;
        std::uint32_t serialB;
        bool enter;
    };

    std::uint8_t& Touch(std::uint32_t a, std::uint32_t b);
    std::uint8_t Touch(std::uint32_t a, std::uint32_t b) const;
    // Every change of a contact goes through here, so that each slot's count stays true.
    void SetTouch(std::uint32_t a, std::uint32_t b, bool touching);
    void Grow();
    // Ends every contact of `slot`, telling the other side unless it is going away too.
    void EndContacts(std::uint32_t slot);
    void Dispatch(const Event& event);
    void Notify(BoxCollider2D& receiver, BoxCollider2D& other, bool enter);

    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFree;
    std::vector<std::uint8_t> mTouching;  // mStride x mStride, used above the diagonal
    std::uint32_t mStride = 0;
    std::vector<Event> mEvents;
};

}  // namespace engine
