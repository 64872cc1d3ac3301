#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {

class AudioClip;

// Sound through SDL_mixer: one music stream and `effectChannels` mixing channels for effects.
// With no sound card and no sound server, or a device that does not open, it opens nothing and
// plays silently (saying so once in the log); the audio system still keeps every voice's play
// state, so the game runs the same with or without speakers. A voice that cannot be played (a
// clip the mixer cannot read, every channel busy) stays silent and is logged once.
//
// The mixer cannot change a playing channel's looping, so SetLoop applies from the next Play.
class SdlAudioDevice : public AudioDevice {
  public:
    explicit SdlAudioDevice(int effectChannels = 16);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // The driver in use ("pulseaudio", "alsa", ...), or "silent" when no device is open.
    const char* DriverName() const;
    bool Silent() const { return !mOpen; }

    void Play(const VoiceStart& start) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;

  private:
    struct Decoded {
        std::shared_ptr<const AudioClip> clip;  // kept so the key stays unique while cached
        ChunkHandle chunk;
        MusicHandle music;
    };
    struct Playing {
        AudioBus bus = AudioBus::Effects;
        int channel = -1;
        ChunkHandle offsetChunk;  // a view into the decoded chunk when starting part-way in
    };

    bool OpenMixer();
    Decoded* Decode(const std::shared_ptr<const AudioClip>& clip, AudioBus bus);
    // The channel this voice still owns, or -1 (the mixer may have given it to another voice).
    int ChannelOf(VoiceId voice) const;
    void Halt(VoiceId voice);

    bool mOpen = false;
    bool mBusyLogged = false;
    std::map<const AudioClip*, Decoded> mDecoded;
    std::map<VoiceId, Playing> mVoices;
    std::vector<VoiceId> mChannelOwner;
    VoiceId mMusicOwner = 0;
};

}  // namespace engine
