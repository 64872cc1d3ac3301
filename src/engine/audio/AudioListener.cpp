/*
 * Enrols a listener with the world's audio system for exactly as long as it exists, and passes on
 * volume changes so that sounding voices can be rescaled.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

AudioListener::AudioListener(GameObject& owner)
    : Component(owner), mSystem(owner.GetWorld().Get<AudioSystem>()) {
    mSystem.AddListener(*this);
}

AudioListener::~AudioListener() {
    mSystem.RemoveListener(*this);
}

void AudioListener::SetVolume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    mSystem.ListenerChanged(*this);
}

}  // namespace engine
