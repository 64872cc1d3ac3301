#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldSubsystem.h"

namespace engine {

class AudioListener;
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

    // The listener that hears, or none (see AudioListener).
    const AudioListener* Listener() const { return mListeners.empty() ? nullptr : mListeners.front(); }
    // What every source's volume is multiplied by: the listener's volume, 1 without a listener.
    float ListenerVolume() const;

    void Update() override;

  private:
    friend class AudioSource;
    friend class AudioListener;
    VoiceId Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void ListenerChanged(const AudioListener& listener);
    // Tells the device the volume of every source that is not stopped.
    void SendVolumes();

    World& mWorld;
    std::unique_ptr<AudioDevice> mDevice;
    std::vector<AudioSource*> mSources;
    std::vector<AudioListener*> mListeners;
    VoiceId mNextVoice = 1;
};

}  // namespace engine
