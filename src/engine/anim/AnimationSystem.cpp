/*
 * Keeps pointers to the skeleton animations, which enter and leave the list in their own
 * constructor and destructor, and advances them by the frame's delta time. Completion listeners
 * run inside that pass, so a removal then only blanks its entry and the list is closed up
 * afterwards.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

AnimationSystem::AnimationSystem(World& world) : mWorld(world) {
    mAnimations.reserve(32);
}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Add(SkeletonAnimation& animation) {
    mAnimations.push_back(&animation);
}

void AnimationSystem::Remove(SkeletonAnimation& animation) {
    // Erasing during the pass would shift the later entries down and make the loop skip one.
    if (mUpdating) {
        std::replace(mAnimations.begin(), mAnimations.end(), &animation,
                     static_cast<SkeletonAnimation*>(nullptr));
        mNeedsCompaction = true;
    } else {
        std::erase(mAnimations, &animation);
    }
}

void AnimationSystem::Update() {
    const double delta = mWorld.GetClock().DeltaTime();
    mUpdating = true;
    // By index: a completion listener may create or destroy animations.
    for (std::size_t i = 0; i < mAnimations.size(); ++i) {
        // An animation added by a listener is reached in this same pass, since the size is read
        // anew each time.
        SkeletonAnimation* animation = mAnimations[i];
        if (!animation) {
            continue;
        }
        const GameObject& object = animation->GetGameObject();
        // The animation of an inactive object keeps its time and goes on from there later.
        if (object.ActiveInHierarchy() && !object.IsDestroying()) {
            animation->Advance(delta);
        }
    }
    mUpdating = false;
    if (mNeedsCompaction) {
        std::erase(mAnimations, nullptr);
        mNeedsCompaction = false;
    }
}

}  // namespace engine
