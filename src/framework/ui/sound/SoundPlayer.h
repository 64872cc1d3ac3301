#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/sound/SoundTypes.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace Vrel {

// One audio source of the sound module: an object "AudioItem" under the sound root.
class SoundPlayer : public ISoundData {
  public:
    static constexpr const char* kObjectName = "AudioItem";

    explicit SoundPlayer(engine::GameObject& pRoot);
    ~SoundPlayer() override;

    float Volumn() const override;
    void SetVolumn(float pValue) override;
    bool Loop() const override;
    void SetLoop(bool pValue) override;
    SoundPlayMode PlayMode() const override { return mMode; }
    Vrel::SoundType SoundType() const override { return mCurType; }
    Vrel::AssetSubType AssetSubType() const override { return mAssetSubType; }
    const std::string& Name() const override { return mName; }

    // Bg loops.
    void SetSoundType(Vrel::SoundType pType);
    void SetMode(SoundPlayMode pMode) { mMode = pMode; }
    void SetAssetSubType(Vrel::AssetSubType pType) { mAssetSubType = pType; }
    void SetName(std::string pName) { mName = std::move(pName); }
    const std::shared_ptr<const engine::AudioClip>& Clip() const;
    void SetClip(std::shared_ptr<const engine::AudioClip> pClip);

    // Back to a blank player: no name, clip, loop or type, volume 1, state None, mode Nature.
    void Reset();
    // Sounding: its source is playing (not paused, not stopped, not at its end).
    bool IsSounding() const;
    // Free for another sound: silent, not waiting for a clip, not paused by its caller nor held
    // by its type's switch. A sound that has played to its end, or was stopped, is free.
    bool IsFree() const;

    engine::GameObject& Object() const { return *mObject; }
    engine::AudioSource& Source() const { return *mSource; }

    SoundPlayState PlayState = SoundPlayState::None;
    // Paused by its type's switch (not by a caller): switching the type on resumes it.
    bool switchedOff = false;
    // Grows with every clip request, so an answer meant for an earlier sound is ignored.
    std::uint32_t ticket = 0;

  private:
    engine::GameObject* mObject;
    engine::AudioSource* mSource;
    SoundPlayMode mMode = SoundPlayMode::Nature;
    Vrel::SoundType mCurType = Vrel::SoundType::None;
    Vrel::AssetSubType mAssetSubType = Vrel::AssetSubType::MusicEffct;
    std::string mName;
};

}  // namespace Vrel
