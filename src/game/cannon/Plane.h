#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/physics/ITriggerHandler.h"

namespace engine {
class BoxCollider2D;
class SkeletonAnimation;
class Text;
}  // namespace engine

namespace lumbra {

class CannonPanel;

// One plane of the cannon game: it crosses its lane carrying a coin value drawn when it starts,
// and is shot down by a cannonball's trigger contact. Planes are pooled by the panel and never
// destroyed while the game runs.
class Plane : public engine::Behaviour, public engine::ITriggerHandler {
  public:
    static constexpr double kExplosionSeconds = 1.0;

    using engine::Behaviour::Behaviour;

    float speed = 0;
    // +1 to the right, -1 to the left, 0 parked (pooled or shot down).
    int direction = 0;
    float distance = 0;
    float halfWidth = 150;
    std::string PlaneType;
    std::int32_t Value = 0;

    // The panel that pools this plane; set once when the pool makes it.
    void Bind(CannonPanel& panel) { mPanel = &panel; }
    // Throws RewardTableError (from the value draw) with nothing started when the cannon table
    // cannot serve this size.
    void StartFly(int flyDirection);
    // Parks the plane for its pool: no flight, no pending return, collider off.
    void Park();
    bool Flying() const { return direction != 0; }
    bool ShotDown() const { return mShotDown; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::BoxCollider2D& other) override;

  private:
    CannonPanel* mPanel = nullptr;
    engine::GameObject* mPicture = nullptr;
    engine::GameObject* mExplosion = nullptr;
    engine::SkeletonAnimation* mExplosionAnimation = nullptr;
    engine::Text* mValueText = nullptr;
    engine::BoxCollider2D* mCollider = nullptr;
    engine::InvokeId mReturn = 0;
    bool mShotDown = false;
};

}  // namespace lumbra
