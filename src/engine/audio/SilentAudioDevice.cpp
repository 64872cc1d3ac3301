/*
 * Keeps a record of the latest orders for each voice and plays nothing. The first Play for an id
 * creates its record; the other calls ignore an id they do not know. No time passes here, so a
 * voice stays Playing until it is told otherwise, even past its clip's length.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace engine {

SilentAudioDevice::Voice* SilentAudioDevice::Lookup(VoiceId voice) {
    for (Voice& v : mVoices) {
        if (v.id == voice) {
            return &v;
        }
    }
    return nullptr;
}

// The pointer leads into mVoices, so a later Play that adds a voice may leave it dangling.
const SilentAudioDevice::Voice* SilentAudioDevice::Find(VoiceId voice) const {
    return const_cast<SilentAudioDevice*>(this)->Lookup(voice);
}

void SilentAudioDevice::Play(const VoiceStart& start) {
    Voice* voice = Lookup(start.voice);
    // A known voice reuses its record, which lets the plays count add up over restarts and stops.
    if (!voice) {
        voice = &mVoices.emplace_back();
        voice->id = start.voice;
    }
    voice->clipName = start.clip ? start.clip->Name() : std::string();
    voice->bus = start.bus;
    voice->loop = start.loop;
    voice->volume = start.volume;
    voice->startOffset = start.offsetSeconds;
    voice->state = State::Playing;
    ++voice->plays;
}

void SilentAudioDevice::Pause(VoiceId voice) {
    // Without the state check, pausing a stopped voice and then resuming it would make it count as
    // playing.
    if (Voice* v = Lookup(voice); v && v->state == State::Playing) {
        v->state = State::Paused;
    }
}

void SilentAudioDevice::Resume(VoiceId voice) {
    if (Voice* v = Lookup(voice); v && v->state == State::Paused) {
        v->state = State::Playing;
    }
}

void SilentAudioDevice::Stop(VoiceId voice) {
    if (Voice* v = Lookup(voice)) {
        v->state = State::Stopped;
    }
}

void SilentAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Lookup(voice)) {
        v->volume = volume;
    }
}

void SilentAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (Voice* v = Lookup(voice)) {
        v->loop = loop;
    }
}

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state == State::Playing;
}

std::size_t SilentAudioDevice::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(mVoices.begin(), mVoices.end(),
                                                  [](const Voice& v) { return v.state == State::Playing; }));
}

}  // namespace engine
