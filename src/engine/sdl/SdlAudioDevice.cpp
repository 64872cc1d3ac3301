/*
 * Plays voices through SDL_mixer, either as the one music stream or on a mixing channel for
 * effects. Play halts what the voice had running, takes the clip's decoded form from a cache
 * filled by Decode, starts it and records the voice so that later calls find the sound by its id.
 * Ownership is kept apart from those records: mMusicOwner and mChannelOwner name the voice that
 * holds each output, and a voice that lost its output to another no longer affects it. When
 * OpenMixer fails, mOpen stays false and the calls do nothing.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/sdl/AudioDrivers.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

// Clamps first, then scales to the mixer's integer range: with MIX_MAX_VOLUME at 128, 0.5 gives 64
// and 1.7 gives 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::vector<std::string> SdlAudioDriverList() {
    std::vector<std::string> drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        drivers.emplace_back(SDL_GetAudioDriver(i));
    }
    return drivers;
}

bool OnDummyDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::string(driver) == "dummy";
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(int effectChannels) {
    if (!OpenMixer()) {
        return;
    }
    const int channels = Mix_AllocateChannels(std::max(effectChannels, 1));
    // Zero marks a channel nobody owns, so a voice id must not be zero.
    mChannelOwner.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
}

// Each failing path shuts down what it had started, because mOpen is still false then and the
// destructor returns without closing anything.
bool SdlAudioDevice::OpenMixer() {
    if (const auto drivers = AudioDriversToTry(std::getenv("SDL_AUDIODRIVER"), AlsaHasPlaybackDevice(),
                                               SdlAudioDriverList())) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers->c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device (" + std::string(SDL_GetError()) + "); the game plays silently");
        return false;
    }
    // SDL's dummy driver plays nothing either, on a mixing thread that costs about two buffers'
    // time (some 50 ms) to stop when the game quits: without a device the game stays silent
    // without it.
    if (OnDummyDriver()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Log::Warning("audio: no sound card and no sound server; the game plays silently");
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
        // Copied before the clean-up calls, which could replace SDL's error text.
        const std::string reason = Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Log::Warning("audio: the sound device did not open (" + reason + "); the game plays silently");
        return false;
    }
    mOpen = true;
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!mOpen) {
        return;
    }
    // Playback stops first, then the chunks and music are freed while the mixer is still open;
    // left to the members' own destruction they would be freed after Mix_CloseAudio.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    mVoices.clear();  // offset chunks before the chunks they point into
    mDecoded.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioDevice::DriverName() const {
    const char* name = mOpen ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "silent";
}

// Each bus fills its own handle on first use, so a clip played on both holds a chunk and a music
// stream. A non-null result does not mean the load worked: Play still checks the handle.
SdlAudioDevice::Decoded* SdlAudioDevice::Decode(const std::shared_ptr<const AudioClip>& clip, AudioBus bus) {
    Decoded& decoded = mDecoded[clip.get()];
    decoded.clip = clip;
    const auto bytes = clip->WavBytes();
    if (bytes.empty()) {
        return nullptr;  // a silent clip has nothing to play
    }
    if (bus == AudioBus::Music && !decoded.music) {
        // Music is read from these bytes while it plays, so they must outlive the handle.
        decoded.music.reset(
            Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!decoded.music) {
            Log::Warning("audio: cannot play \"" + clip->Name() + "\" as music: " + Mix_GetError());
        }
    }
    if (bus == AudioBus::Effects && !decoded.chunk) {
        decoded.chunk.reset(
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
        if (!decoded.chunk) {
            Log::Warning("audio: cannot play \"" + clip->Name() + "\": " + Mix_GetError());
        }
    }
    return &decoded;
}

// Example: voice 7 ends by itself on channel 3 and voice 9 starts there. mVoices still lists
// channel 3 for 7, but mChannelOwner[3] is 9, so a late Stop or SetVolume for 7 gets -1 and leaves
// 9 alone.
int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    const auto found = mVoices.find(voice);
    if (found == mVoices.end() || found->second.bus != AudioBus::Effects) {
        return -1;
    }
    const int channel = found->second.channel;
    const bool owned = channel >= 0 && static_cast<std::size_t>(channel) < mChannelOwner.size() &&
                       mChannelOwner[static_cast<std::size_t>(channel)] == voice;
    return owned ? channel : -1;
}

void SdlAudioDevice::Halt(VoiceId voice) {
    const auto found = mVoices.find(voice);
    if (found == mVoices.end()) {
        return;
    }
    if (found->second.bus == AudioBus::Music) {
        if (mMusicOwner == voice) {
            Mix_HaltMusic();
            mMusicOwner = 0;
        }
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        mChannelOwner[static_cast<std::size_t>(channel)] = 0;
    }
    // Last, since erasing frees the offset chunk that the channel may have been playing.
    mVoices.erase(found);
}

void SdlAudioDevice::Play(const VoiceStart& start) {
    if (!mOpen || !start.clip) {
        return;
    }
    // Done before decoding, so a voice restarted with an unplayable clip falls silent instead of
    // continuing the old sound.
    Halt(start.voice);
    Decoded* decoded = Decode(start.clip, start.bus);
    if (!decoded) {
        return;
    }
    Playing playing;
    playing.bus = start.bus;
    if (start.bus == AudioBus::Music) {
        // Mix_PlayMusic counts plays, so 1 is once, whereas Mix_PlayChannel below counts repeats,
        // so 0 is once.
        if (!decoded->music || Mix_PlayMusic(decoded->music.get(), start.loop ? -1 : 1) != 0) {
            return;
        }
        if (start.offsetSeconds > 0) {
            Mix_SetMusicPosition(start.offsetSeconds);
        }
        Mix_VolumeMusic(MixVolume(start.volume));
        mMusicOwner = start.voice;
        mVoices[start.voice] = std::move(playing);
        return;
    }
    if (!decoded->chunk) {
        return;
    }
    Mix_Chunk* chunk = decoded->chunk.get();
    if (start.offsetSeconds > 0) {
        // The mixer plays chunks from their start; a chunk that views the samples from the offset
        // on (whole output frames) starts part-way without copying them.
        constexpr Uint32 kFrameBytes = 2 * kOutputChannels;
        // Truncated to whole frames before scaling to bytes, so left and right samples stay in
        // step: 0.5 s is 22050 frames, or 88200 bytes.
        const auto skip = static_cast<Uint32>(start.offsetSeconds * kFrequency) * kFrameBytes;
        if (skip >= chunk->alen) {
            return;
        }
        // The view does not own its samples, so the decoded chunk must outlive it; mDecoded keeps
        // chunks until the destructor.
        playing.offsetChunk.reset(Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip));
        if (playing.offsetChunk) {
            chunk = playing.offsetChunk.get();
        }
    }
    const int channel = Mix_PlayChannel(-1, chunk, start.loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= mChannelOwner.size()) {
        if (!mBusyLogged) {
            Log::Warning("audio: every effect channel is busy; \"" + start.clip->Name() + "\" stays silent");
            mBusyLogged = true;
        }
        return;
    }
    Mix_Volume(channel, MixVolume(start.volume));
    mChannelOwner[static_cast<std::size_t>(channel)] = start.voice;
    playing.channel = channel;
    mVoices[start.voice] = std::move(playing);
}

// No mOpen test is needed for effects: with no mixer mVoices stays empty and ChannelOf gives -1.
void SdlAudioDevice::Pause(VoiceId voice) {
    if (mOpen && voice == mMusicOwner) {
        Mix_PauseMusic();
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlAudioDevice::Resume(VoiceId voice) {
    if (mOpen && voice == mMusicOwner) {
        Mix_ResumeMusic();
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Resume(channel);
    }
}

void SdlAudioDevice::Stop(VoiceId voice) {
    if (mOpen) {
        Halt(voice);
    }
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (mOpen && voice == mMusicOwner) {
        Mix_VolumeMusic(MixVolume(volume));
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Volume(channel, MixVolume(volume));
    }
}

void SdlAudioDevice::SetLoop(VoiceId /*voice*/, bool /*loop*/) {
    // The mixer fixes looping when a channel starts; the audio source passes the new setting with
    // its next Play.
}

}  // namespace engine
