/*
 * Advances a sprite index from accumulated game time and puts the matching sprite on the object's
 * image. Play, Stop and SetSprites all reset the time and go back to frame 0 through Show, while
 * Pause keeps both. SetSprites leaves isPlaying alone, so a finished animation given new sprites
 * waits for Play.
 */
#include "framework/ui/control/USpriteAnimationStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace Vrel {

void USpriteAnimationStep::Start() {
    Show(0);
}

void USpriteAnimationStep::SetSprites(std::vector<std::string> pSprites) {
    mSprites = std::move(pSprites);
    mElapsed = 0;
    Show(0);
}

void USpriteAnimationStep::Play() {
    isPlaying = true;
    mElapsed = 0;
    Show(0);
}

void USpriteAnimationStep::Stop() {
    isPlaying = false;
    mElapsed = 0;
    Show(0);
}

void USpriteAnimationStep::Show(int pFrame) {
    // The index is stored even when there is no image or no such sprite.
    mFrame = pFrame;
    engine::Image* image = GetGameObject().GetComponent<engine::Image>();
    if (image && pFrame >= 0 && pFrame < Length()) {
        image->SetSprite(mSprites[static_cast<std::size_t>(pFrame)]);
    }
}

void USpriteAnimationStep::Update() {
    if (!isPlaying || mSprites.empty() || fps <= 0) {
        return;
    }
    mElapsed += GetWorld().GetClock().DeltaTime();
    const double step = 1.0 / fps;
    if (mElapsed < step) {
        return;
    }
    // The remainder is kept so that the average rate holds. At 8 fps a step is 0.125 s: a delta of
    // 0.3 s advances one frame and leaves 0.175 s, which the next Update uses for another.
    mElapsed -= step;
    if (mFrame + 1 < Length()) {
        Show(mFrame + 1);
        return;
    }
    if (isLoop) {
        Show(0);
        return;
    }
    // Playing ends before onComplete runs, so a handler may call Play to start again; the object
    // is destroyed only after the handler has seen it.
    isPlaying = false;
    onComplete(GetGameObject());
    if (isDestroyOnFinish) {
        GetWorld().Destroy(GetGameObject());
    }
}

}  // namespace Vrel
