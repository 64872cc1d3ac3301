#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// The headless device: makes no sound but remembers what every voice was told, so tests can see
// what a real device would be playing.
class SilentAudioDevice : public AudioDevice {
  public:
    enum class State { Stopped, Playing, Paused };
    struct Voice {
        VoiceId id = 0;
        std::string clipName;
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        float volume = 1;
        double startOffset = 0;
        State state = State::Stopped;
        int plays = 0;  // how many times the voice was started
    };

    void Play(const VoiceStart& start) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;

    // Nothing when the device has never heard of the voice.
    const Voice* Find(VoiceId voice) const;
    bool IsPlaying(VoiceId voice) const;
    std::size_t PlayingCount() const;

  private:
    Voice* Lookup(VoiceId voice);
    std::vector<Voice> mVoices;
};

}  // namespace engine
