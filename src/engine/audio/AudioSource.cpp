/*
 * Holds the play state and position of one sound and mirrors changes to the audio device under a
 * voice id given out by the audio system. The source is the authority: Advance moves the position
 * and stops the source at the clip's end, and the device is never asked where it is. Device calls
 * are made only for a source that is playing or paused.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

AudioSource::AudioSource(GameObject& owner)
    : Behaviour(owner), mSystem(owner.GetWorld().Get<AudioSystem>()), mVoice(mSystem.Register(*this)) {}

AudioSource::~AudioSource() {
    if (mState != State::Stopped) {
        mSystem.Device().Stop(mVoice);
    }
    mSystem.Unregister(*this);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again must not interrupt it.
    if (clip == mClip) {
        return;
    }
    Stop();
    mClip = std::move(clip);
    mTime = 0;
}

void AudioSource::SetLoop(bool loop) {
    mLoop = loop;
    if (mState != State::Stopped) {
        mSystem.Device().SetLoop(mVoice, loop);
    }
}

void AudioSource::SetVolume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    if (mState != State::Stopped) {
        mSystem.Device().SetVolume(mVoice, EffectiveVolume());
    }
}

float AudioSource::EffectiveVolume() const {
    // Muting leaves mVolume alone, so unmuting brings the old volume back.
    return mMute ? 0.0f : mVolume * mSystem.ListenerVolume();
}

void AudioSource::SetMute(bool mute) {
    mMute = mute;
    if (mState != State::Stopped) {
        mSystem.Device().SetVolume(mVoice, EffectiveVolume());
    }
}

void AudioSource::Play() {
    if (!mClip) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + GetGameObject().Name() + "\": cannot play while disabled");
        return;
    }
    // A stopped source keeps mTime, so a position chosen with SetTime beforehand is where it
    // starts.
    if (mState != State::Stopped) {
        mTime = 0;
    }
    mState = State::Playing;
    StartVoice();
}

void AudioSource::StartVoice() {
    mSystem.Device().Play({mVoice, mClip, mBus, mLoop, EffectiveVolume(), mTime});
}

void AudioSource::Pause() {
    if (mState == State::Playing) {
        mState = State::Paused;
        mSystem.Device().Pause(mVoice);
    }
}

void AudioSource::UnPause() {
    if (mState == State::Paused) {
        mState = State::Playing;
        mSystem.Device().Resume(mVoice);
    }
}

void AudioSource::Stop() {
    if (mState != State::Stopped) {
        mSystem.Device().Stop(mVoice);
    }
    mState = State::Stopped;
    mTime = 0;
}

void AudioSource::SetTime(double seconds) {
    const double length = mClip ? mClip->Length() : 0;
    mTime = std::clamp(seconds, 0.0, length);
    // The device has no seek call, so the voice is started afresh at the new position. Play leaves
    // it sounding, hence the second step for a paused source.
    if (mState != State::Stopped) {
        StartVoice();
        if (mState == State::Paused) {
            mSystem.Device().Pause(mVoice);
        }
    }
}

void AudioSource::Advance(double seconds) {
    const double length = mClip ? mClip->Length() : 0;
    mTime += seconds;
    if (mTime < length) {
        return;
    }
    // The overshoot is kept: in a 2 second clip, 1.9 plus a 0.3 second frame wraps to 0.2. A zero
    // length must not get here, as fmod by 0 gives NaN.
    if (mLoop && length > 0) {
        mTime = std::fmod(mTime, length);
        return;
    }
    Stop();
}

void AudioSource::OnEnable() {
    if (mPlayOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
