/*
 * Tracks the world's sources and listeners by raw pointer and advances the playing sources on each
 * Update. Both kinds enrol in their constructors and leave in their destructors, so this system
 * has to outlive them. The listener at the front of the list sets the volume factor; when it
 * changes, SendVolumes passes the new result to the device for each source that is not stopped.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : mWorld(world), mDevice(std::make_unique<SilentAudioDevice>()) {
    mSources.reserve(32);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // Device() dereferences without a check, so mDevice must not become null.
    if (!device) {
        device = std::make_unique<SilentAudioDevice>();
    }
    // Only the old device is told to stop. The sources keep their states, which tell the second
    // loop what to start again.
    for (AudioSource* source : mSources) {
        if (source->mState != AudioSource::State::Stopped) {
            mDevice->Stop(source->mVoice);
        }
    }
    // StartVoice reaches the device through Device(), so the new one has to be in place before the
    // loop below.
    mDevice = std::move(device);
    for (AudioSource* source : mSources) {
        if (source->mState != AudioSource::State::Stopped) {
            const bool paused = source->mState == AudioSource::State::Paused;
            source->StartVoice();
            if (paused) {
                mDevice->Pause(source->mVoice);
            }
        }
    }
}

std::size_t AudioSystem::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(mSources.begin(), mSources.end(), [](const AudioSource* s) { return s->IsPlaying(); }));
}

void AudioSystem::Update() {
    const double delta = mWorld.GetClock().UnscaledDeltaTime();
    for (AudioSource* source : mSources) {
        if (source->IsPlaying()) {
            source->Advance(delta);
        }
    }
}

VoiceId AudioSystem::Register(AudioSource& source) {
    mSources.push_back(&source);
    // Ids count up from 1 and are not reused, so a new source cannot inherit what a device
    // remembers of a destroyed one.
    return mNextVoice++;
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(mSources, &source);
}

float AudioSystem::ListenerVolume() const {
    return mListeners.empty() ? 1.0f : mListeners.front()->Volume();
}

void AudioSystem::AddListener(AudioListener& listener) {
    if (!mListeners.empty()) {
        Log::Warning(
            "\"" + listener.GetGameObject().Name() + "\": the world already has an audio listener, on \"" +
            mListeners.front()->GetGameObject().Name() + "\"; this one hears only once that one is gone");
    }
    mListeners.push_back(&listener);
    // Later listeners do not change what is heard, so only the first calls for an update.
    if (mListeners.size() == 1) {
        SendVolumes();
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    // Has to be worked out before the erase, after which the front is the next listener in line or
    // nobody.
    const bool wasHearing = !mListeners.empty() && mListeners.front() == &listener;
    std::erase(mListeners, &listener);
    if (wasHearing) {
        SendVolumes();
    }
}

void AudioSystem::ListenerChanged(const AudioListener& listener) {
    if (!mListeners.empty() && mListeners.front() == &listener) {
        SendVolumes();
    }
}

void AudioSystem::SendVolumes() {
    for (AudioSource* source : mSources) {
        if (source->mState != AudioSource::State::Stopped) {
            mDevice->SetVolume(source->mVoice, source->EffectiveVolume());
        }
    }
}

}  // namespace engine
