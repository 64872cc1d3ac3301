/*
 * Wraps one audio source so that the same player can carry one sound after another. The
 * constructor hangs a new object with its source under the given root and keeps plain pointers to
 * both. Volume, loop and clip live in the source itself, while type, mode and name are kept here.
 * IsFree tells whether the player may take another sound, and Reset blanks it.
 */
#include "framework/ui/sound/SoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Vrel {

SoundPlayer::SoundPlayer(engine::GameObject& pRoot)
    : mObject(&pRoot.GetWorld().CreateObject(kObjectName, &pRoot)),
      mSource(&mObject->AddComponent<engine::AudioSource>()) {}

SoundPlayer::~SoundPlayer() = default;

float SoundPlayer::Volumn() const {
    return mSource->Volume();
}
void SoundPlayer::SetVolumn(float pValue) {
    mSource->SetVolume(pValue);
}
bool SoundPlayer::Loop() const {
    return mSource->Loop();
}
void SoundPlayer::SetLoop(bool pValue) {
    mSource->SetLoop(pValue);
}

void SoundPlayer::SetSoundType(Vrel::SoundType pType) {
    mCurType = pType;
    // Other types leave the loop as it is, so a player that was Bg keeps looping until Reset or
    // SetLoop(false).
    if (pType == Vrel::SoundType::Bg) {
        mSource->SetLoop(true);
    }
}

const std::shared_ptr<const engine::AudioClip>& SoundPlayer::Clip() const {
    return mSource->Clip();
}

void SoundPlayer::SetClip(std::shared_ptr<const engine::AudioClip> pClip) {
    mSource->SetClip(std::move(pClip));
}

void SoundPlayer::Reset() {
    mSource->Stop();
    PlayState = SoundPlayState::None;
    switchedOff = false;
    // A clip answer still on its way carries the old number, so it no longer matches.
    ++ticket;
    mMode = SoundPlayMode::Nature;
    mCurType = Vrel::SoundType::None;
    mSource->SetVolume(1);
    mSource->SetLoop(false);
    mSource->SetClip(nullptr);
    mName.clear();
}

bool SoundPlayer::IsSounding() const {
    return mSource->IsPlaying();
}

bool SoundPlayer::IsFree() const {
    // A sound its caller paused is still that caller's: resuming it must not play another sound.
    if (IsSounding() || PlayState == SoundPlayState::Loading || PlayState == SoundPlayState::Pause) {
        return false;
    }
    if (PlayState == SoundPlayState::Play) {
        return !mSource->IsPaused();  // ended by itself, not held by its switch
    }
    return true;
}

}  // namespace Vrel
