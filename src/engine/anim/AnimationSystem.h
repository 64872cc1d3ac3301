#pragma once

#include <vector>

#include "engine/core/WorldSubsystem.h"

namespace engine {

class SkeletonAnimation;
class World;

// Advances every skeleton animation once per frame on game time (after Update and the scheduler).
class AnimationSystem : public WorldSubsystem {
  public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void Update() override;

  private:
    friend class SkeletonAnimation;
    void Add(SkeletonAnimation& animation);
    void Remove(SkeletonAnimation& animation);

    World& mWorld;
    std::vector<SkeletonAnimation*> mAnimations;  // null = removed while updating
    bool mUpdating = false;
    bool mNeedsCompaction = false;
};

}  // namespace engine
