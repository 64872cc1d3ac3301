/*
 * Plays the game's music on one audio source and its effects on a pool of others. Awake loads the
 * named clips into two maps and sets up the sources, and Start reads the stored sound setting.
 * Music requests look a clip up and either start it directly or cross-fade to it in a routine;
 * effects take the first idle channel and can be faded out by name. mSoundSource and mFades run
 * side by side, one fade id for each channel, and SetAudioState must settle running fades before
 * it sets volumes.
 */
#include "game/audio/AudioController.h"

#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipError.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/GameServices.h"

namespace lumbra {
namespace {

AudioController* sInstance = nullptr;
constexpr std::size_t kPlayers = 4;  // the music channel and the first three effect channels

}  // namespace

AudioController::AudioController(engine::GameObject& owner) : engine::Behaviour(owner) {}

AudioController::~AudioController() {
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

AudioController* AudioController::Instance() {
    return sInstance;
}

void AudioController::Awake() {
    sInstance = this;
    LoadGroup(MusicGroup, musicResource);
    LoadGroup(SoundGroup, soundResource);

    std::vector<engine::AudioSource*> players;
    // Sources already on the object are used first, in component order, and missing ones are
    // added: with one present three more are made, with six the first plays music and five play
    // effects.
    for (const auto& component : GetGameObject().Components()) {
        if (auto* source = dynamic_cast<engine::AudioSource*>(component.get())) {
            players.push_back(source);
        }
    }
    while (players.size() < kPlayers) {
        players.push_back(&GetGameObject().AddComponent<engine::AudioSource>());
    }
    mMusicSource = players.front();
    mMusicSource->SetBus(engine::AudioBus::Music);
    mSoundSource.assign(players.begin() + 1, players.end());
    mFades.assign(mSoundSource.size(), 0);
    // A program or test that brought its own audio keeps it; otherwise this is the game's audio.
    GameServices& services = GetWorld().Get<GameServices>();
    if (!services.HasAudio()) {
        services.SetAudio(*this);
    }
}

void AudioController::Start() {
    // The stored value 1 means sound off and any other number means on. Music is muted by volume
    // and not stopped.
    audioState = GetWorld().Get<GameServices>().Store().GetInt("music") == 1 ? 1 : 0;
    mMusicSource->SetVolume(audioState == 1 ? 0.0f : 1.0f);
}

void AudioController::OnDestroy() {
    if (sInstance == this) {
        sInstance = nullptr;
    }
    GetWorld().Get<GameServices>().ForgetAudio(*this);
}

void AudioController::LoadGroup(ClipMap& group, std::span<const std::string_view> names) {
    auto& clips = GetWorld().Get<engine::AudioClips>();
    for (std::string_view name : names) {
        try {
            group.emplace(std::string(name), clips.Load(std::string(audioPath) + std::string(name)));
        } catch (const engine::AudioClipError& error) {
            // A clip that will not load is logged and left out of the group, so the others still
            // load and a later Lookup for it returns null.
            engine::Log::Error(std::string("AudioController: ") + error.what());
        }
    }
}

std::shared_ptr<const engine::AudioClip> AudioController::Lookup(const ClipMap& group, std::string_view name,
                                                                 std::string_view kind) const {
    const auto found = group.find(name);
    if (found == group.end()) {
        engine::Log::Error("AudioController: no " + std::string(kind) + " clip \"" + std::string(name) +
                           "\"");
        return nullptr;
    }
    return found->second;
}

bool AudioController::HasMusic(std::string_view name) const {
    return MusicGroup.find(name) != MusicGroup.end();
}

bool AudioController::HasSound(std::string_view name) const {
    return SoundGroup.find(name) != SoundGroup.end();
}

void AudioController::StartMusic(std::shared_ptr<const engine::AudioClip> clip) {
    mMusicSource->SetClip(std::move(clip));
    mMusicSource->SetLoop(true);
    mMusicSource->Play();
}

void AudioController::PlayMusic(const std::string& name) {
    // Not held back by audioState: with sound off the track runs at volume 0, so turning sound on
    // makes it heard.
    if (auto clip = Lookup(MusicGroup, name, "music")) {
        StartMusic(std::move(clip));
    }
}

void AudioController::ChangeMusic(const std::string& name) {
    if (audioState == 1) {
        return;
    }
    auto clip = Lookup(MusicGroup, name, "music");
    if (!clip) {
        return;
    }
    // Two cross-fades must not drive one volume. The new one carries on from whatever volume the
    // stopped one reached.
    StopRoutine(mChange);
    mPendingMusic = clip;
    mChange = StartRoutine(CrossFade(std::move(clip)));
}

engine::Routine AudioController::CrossFade(std::shared_ptr<const engine::AudioClip> clip) {
    engine::AudioSource& music = *mMusicSource;
    // The step is both the volume change and the wait in seconds, so the volume moves by about 1.0
    // a second whatever the step: from full down to 0.1 takes roughly 0.9 seconds.
    while (music.Volume() > 0.1f) {
        music.SetVolume(music.Volume() - static_cast<float>(kFadeStep));
        co_await engine::WaitForSeconds{kFadeStep};
    }
    music.Stop();
    // Cleared once the switch happens, so SetAudioState does not start the same track a second
    // time.
    mPendingMusic = nullptr;
    StartMusic(std::move(clip));
    while (music.Volume() < 1.0f) {
        music.SetVolume(music.Volume() + static_cast<float>(kFadeStep));
        co_await engine::WaitForSeconds{kFadeStep};
    }
    // The last step can overshoot, so the volume is pinned to exactly full.
    music.SetVolume(1.0f);
}

void AudioController::PlaySound(const std::string& name, bool isLoop) {
    if (audioState == 1) {
        return;
    }
    auto clip = Lookup(SoundGroup, name, "sound");
    if (!clip) {
        return;
    }
    std::size_t index = 0;
    while (index < mSoundSource.size() && mSoundSource[index]->IsPlaying()) {
        ++index;
    }
    // With every channel busy the pool grows and the effect still plays. mFades grows with it, as
    // both lists share one index.
    if (index == mSoundSource.size()) {
        mSoundSource.push_back(&GetGameObject().AddComponent<engine::AudioSource>());
        mFades.push_back(0);
    }
    engine::AudioSource& channel = *mSoundSource[index];
    // A channel freed in the middle of a fade must not carry the fade onto its next effect.
    EndFade(index);
    channel.SetClip(std::move(clip));
    channel.SetLoop(isLoop);
    channel.Play();
}

void AudioController::StopSound(const std::string& name) {
    for (std::size_t i = 0; i < mSoundSource.size(); ++i) {
        engine::AudioSource& channel = *mSoundSource[i];
        if (channel.Clip() && channel.Clip()->Name() == name) {
            EndFade(i);
            channel.Stop();
        }
    }
}

void AudioController::FadeOutSound(const std::string& name) {
    for (std::size_t i = 0; i < mSoundSource.size(); ++i) {
        engine::AudioSource& channel = *mSoundSource[i];
        if (channel.Clip() && channel.Clip()->Name() == name && channel.IsPlaying()) {
            // A second request replaces the running fade and goes on from the current volume.
            StopRoutine(mFades[i]);
            mFades[i] = StartRoutine(FadeOut(channel));
        }
    }
}

engine::Routine AudioController::FadeOut(engine::AudioSource& channel) {
    while (channel.Volume() > 0.1f) {
        channel.SetVolume(channel.Volume() - static_cast<float>(kFadeStep));
        co_await engine::WaitForSeconds{kFadeStep};
    }
    // Stopped before the volume goes back to full, so the tail of the effect is not heard loud and
    // the channel is ready for its next clip.
    channel.Stop();
    channel.SetVolume(1.0f);
}

void AudioController::EndFade(std::size_t channel) {
    if (mFades[channel] != 0) {
        StopRoutine(mFades[channel]);
        mFades[channel] = 0;
    }
    mSoundSource[channel]->SetVolume(1.0f);
}

void AudioController::SetAudioState(int value) {
    audioState = value == 1 ? 1 : 0;
    // A cross-fade under way would raise the volume again: finish its switch at once instead.
    if (mChange != 0) {
        StopRoutine(mChange);
        mChange = 0;
        // mChange keeps its id after a cross-fade has finished, so only a pending clip shows that
        // the switch is still to come.
        if (mPendingMusic) {
            StartMusic(std::move(mPendingMusic));
            mPendingMusic = nullptr;
        }
    }
    mMusicSource->SetVolume(audioState == 1 ? 0.0f : 1.0f);
    if (audioState == 1) {
        // Sound off silences the effects too; they are short, so stopping them loses nothing.
        for (std::size_t i = 0; i < mSoundSource.size(); ++i) {
            EndFade(i);
            mSoundSource[i]->Stop();
        }
    }
}

}  // namespace lumbra
