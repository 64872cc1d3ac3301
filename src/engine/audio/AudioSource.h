#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays one clip at a time, like a Unity-style audio source. Its play position advances on
// unscaled time (a paused game does not bend its sounds); a non-looping source stops by itself at
// the clip's end. Disabling the source or deactivating its object stops it.
class AudioSource : public Behaviour {
  public:
    explicit AudioSource(GameObject& owner);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return mClip; }
    // Changing the clip stops what was playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool Loop() const { return mLoop; }
    void SetLoop(bool loop);
    float Volume() const { return mVolume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return mMute; }
    void SetMute(bool mute);
    AudioBus Bus() const { return mBus; }
    void SetBus(AudioBus bus) { mBus = bus; }
    bool PlayOnAwake() const { return mPlayOnAwake; }
    void SetPlayOnAwake(bool play) { mPlayOnAwake = play; }

    // Starts the clip: from the set position when stopped, from the beginning when already playing
    // or paused. Nothing happens without a clip or while the source is disabled.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return mState == State::Playing; }
    bool IsPaused() const { return mState == State::Paused; }
    // Seconds into the clip.
    double Time() const { return mTime; }
    void SetTime(double seconds);

    VoiceId Voice() const { return mVoice; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    enum class State { Stopped, Playing, Paused };

    // The volume heard: the source's own, scaled by the world's listener.
    float EffectiveVolume() const;
    void StartVoice();
    // Called by the system each frame while playing.
    void Advance(double seconds);

    AudioSystem& mSystem;
    VoiceId mVoice;
    std::shared_ptr<const AudioClip> mClip;
    bool mLoop = false;
    float mVolume = 1;
    bool mMute = false;
    bool mPlayOnAwake = false;
    AudioBus mBus = AudioBus::Effects;
    State mState = State::Stopped;
    double mTime = 0;
};

}  // namespace engine
