#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {

class AudioSource;
class World;

// The world's audio: every audio source, their play positions and the device that makes the
// sound (the silent headless device until a backend installs its own).
class AudioSystem : public WorldSubsystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    AudioDevice& Device() { return *mDevice; }
    // Sources that are playing move to the new device at their current position.
    void SetDevice(std::unique_ptr<AudioDevice> device);

    std::size_t PlayingCount() const;

    void Update() override;

  private:
    friend class AudioSource;
    VoiceId Register(AudioSource& source);
    void Unregister(AudioSource& source);

    World& mWorld;
    std::unique_ptr<AudioDevice> mDevice;
    std::vector<AudioSource*> mSources;
    VoiceId mNextVoice = 1;
};

}  // namespace engine
