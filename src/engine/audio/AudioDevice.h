#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;

// Music plays on its own stream (one at a time on most mixers); effects share the mixing channels.
enum class AudioBus : std::uint8_t { Effects, Music };

struct VoiceStart {
    VoiceId voice = 0;
    std::shared_ptr<const AudioClip> clip;
    AudioBus bus = AudioBus::Effects;
    bool loop = false;
    float volume = 1;          // already 0 when the source is muted
    double offsetSeconds = 0;  // where in the clip to begin
};

// What makes sound. The audio system owns play state and positions; the device only follows
// the calls below, one voice per audio source. A backend (the SDL mixer, or the silent headless
// device) implements it; a voice it cannot play stays silent without failing the game.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Starts (or restarts) the voice from the offset.
    virtual void Play(const VoiceStart& start) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
};

}  // namespace engine
