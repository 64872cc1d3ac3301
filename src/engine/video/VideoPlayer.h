#pragma once

#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/video/VideoClip.h"

namespace engine {

class Graphic;

// Plays a VideoClip on game time: the frame's colour goes to the target graphic, `onStarted`
// is called on the first frame drawn and `onCompleted` once the clip has run its length.
class VideoPlayer : public Behaviour {
  public:
    std::function<void()> onStarted;
    std::function<void()> onCompleted;

    using Behaviour::Behaviour;

    void Play(const VideoClip& clip);
    void Stop();
    void SetTarget(Graphic* target) { mTarget = target; }
    void SetMuted(bool muted) { mMuted = muted; }
    bool muted() const { return mMuted; }

    bool isPlaying() const { return mPlaying; }
    // Seconds played; 0 before the first frame.
    double time() const { return mTime; }
    double length() const { return mClip ? mClip->length : 0; }
    int frame() const { return mFrame; }

    void Update() override;
    void OnDestroy() override { mTarget = nullptr; }

  private:
    std::optional<VideoClip> mClip;
    Graphic* mTarget = nullptr;
    double mTime = 0;
    int mFrame = -1;
    bool mPlaying = false;
    bool mStarted = false;
    bool mMuted = false;
};

}  // namespace engine
