/*
 * Advances a clip by the world clock's delta on each Update, recolours the target only when the
 * frame number changes, and reports start and completion through callbacks.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

namespace engine {

void VideoPlayer::Play(const VideoClip& clip) {
    mClip = clip;
    mTime = 0;
    mFrame = -1;
    mStarted = false;
    mPlaying = true;
}

void VideoPlayer::Stop() {
    mPlaying = false;
}

void VideoPlayer::Update() {
    if (!mPlaying || !mClip) {
        return;
    }
    // The first update shows time 0; the delta counts from the second.
    if (mStarted) {
        mTime += GetWorld().GetClock().DeltaTime();
    }
    const int frame = mClip->FrameAt(mTime);
    if (frame != mFrame) {
        mFrame = frame;
        if (mTarget) {
            mTarget->SetColor(mClip->FrameColor(frame));
        }
    }
    if (!mStarted) {
        mStarted = true;
        if (onStarted) {
            onStarted();
        }
    }
    if (mTime >= mClip->length) {
        // Cleared before the callback, so a Play call inside onCompleted is not undone.
        mPlaying = false;
        if (onCompleted) {
            onCompleted();
        }
    }
}

}  // namespace engine
