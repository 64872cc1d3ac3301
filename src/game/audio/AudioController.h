#pragma once

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/services/ShellPorts.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace lumbra {

// The game's music and sound effects by name: every clip preloaded from "Audio/<name>", one
// music channel that cross-fades between screens, and effect channels that grow on demand. The
// player's sound switch (stored as "music", 1 = off) silences both.
class AudioController : public engine::Behaviour, public IGameAudio {
  public:
    static constexpr std::string_view audioPath = "Audio/";
    static constexpr std::array<std::string_view, 5> musicResource{"bg_slot", "bg_level", "bg_box",
                                                                   "bg_wheel", "bg_cannon"};
    static constexpr std::array<std::string_view, 14> soundResource{
        "roll", "translation", "wheel_count", "wheel",    "spin",     "cannon_win", "shoot",
        "boom", "triggle",     "box_click",   "coin_fly", "slot_win", "slot_slot",  "slot_stop"};
    static constexpr double kFadeStep = 0.05;  // volume per step, and seconds between steps

    explicit AudioController(engine::GameObject& owner);
    ~AudioController() override;

    // The controller of the running scene, or nullptr.
    static AudioController* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayMusic(const std::string& name) override;
    void ChangeMusic(const std::string& name) override;
    void PlaySound(const std::string& name, bool isLoop) override;
    void StopSound(const std::string& name) override;
    void FadeOutSound(const std::string& name) override;
    void SetAudioState(int value) override;
    int GetAudioState() const { return audioState; }
    int AudioState() const override { return audioState; }

    engine::AudioSource& MusicSource() const { return *mMusicSource; }
    const std::vector<engine::AudioSource*>& SoundSource() const { return mSoundSource; }
    // Whether a clip of that name was loaded.
    bool HasMusic(std::string_view name) const;
    bool HasSound(std::string_view name) const;

  private:
    using ClipMap = std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>;

    void LoadGroup(ClipMap& group, std::span<const std::string_view> names);
    std::shared_ptr<const engine::AudioClip> Lookup(const ClipMap& group, std::string_view name,
                                                    std::string_view kind) const;
    void StartMusic(std::shared_ptr<const engine::AudioClip> clip);
    engine::Routine CrossFade(std::shared_ptr<const engine::AudioClip> clip);
    engine::Routine FadeOut(engine::AudioSource& channel);
    // Cancels the channel's fade, if any, and gives it its full volume back.
    void EndFade(std::size_t channel);

    ClipMap MusicGroup;
    ClipMap SoundGroup;
    engine::AudioSource* mMusicSource = nullptr;
    std::vector<engine::AudioSource*> mSoundSource;
    std::vector<engine::RoutineId> mFades;  // per effect channel: its fade-out, or 0
    int audioState = 0;
    engine::RoutineId mChange = 0;
    std::shared_ptr<const engine::AudioClip> mPendingMusic;  // the clip a cross-fade is heading for
};

}  // namespace lumbra
