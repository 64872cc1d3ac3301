#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavBytes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/tool/PersistHelper.h"
#include "framework/support/BundleFixture.h"
#include "framework/ui/sound/SoundManager.h"

namespace Vrel {
namespace {

// A one-second mono clip at 8 kHz.
std::string OneSecondWav() {
    const std::vector<std::uint8_t> bytes = engine::testing::MakeWav(8000, 1, 8000);
    return std::string(bytes.begin(), bytes.end());
}

class SoundManagerTest : public testing::BundleFixture {
  protected:
    void SetUp() override {
        BundleFixture::SetUp();
        PutAsset(AssetSubType::MusicBg, "theme", {{"theme.wav", OneSecondWav()}});
        // The UI, effect and skill clips each share one bundle per folder.
        PutAsset(AssetSubType::MusicUI, "click",
                 {{"click.wav", OneSecondWav()}, {"tap.wav", OneSecondWav()}});
        PutAsset(AssetSubType::MusicSkill, "zap", {{"zap.wav", OneSecondWav()}});
    }
    SoundManager& sound() { return LumbraApp::Sound(); }
    bool Sounding(SoundPlayer* p) const { return p && p->Source().IsPlaying(); }
    bool WaitPlaying(SoundPlayer* p) {
        return RunUntil([&] { return p->PlayState != SoundPlayState::Loading; });
    }
};

TEST_F(SoundManagerTest, ModesDecideWhetherARequestIsIgnoredRestartsOrOverlaps) {
    SoundPlayer* bgm = sound().PlayBgm("theme");
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->PlayState, SoundPlayState::Loading);
    ASSERT_TRUE(WaitPlaying(bgm));
    EXPECT_TRUE(Sounding(bgm));
    EXPECT_TRUE(bgm->Loop()) << "background music loops";
    EXPECT_EQ(bgm->Object().Name(), "AudioItem");
    EXPECT_EQ(bgm->Object().Parent()->Name(), SoundManager::kRootName);
    Frames(12);
    const double bgmAt = bgm->Source().Time();
    EXPECT_GT(bgmAt, 0.1);
    EXPECT_EQ(sound().PlayBgm("theme"), bgm) << "Single: the same player";
    EXPECT_GE(bgm->Source().Time(), bgmAt) << "Single: not restarted";

    SoundPlayer* ui = sound().PlayUI("click");
    ASSERT_TRUE(WaitPlaying(ui));
    Frames(12);
    EXPECT_GT(ui->Source().Time(), 0.1);
    EXPECT_EQ(sound().PlayUI("click"), ui) << "Break: the same player";
    EXPECT_EQ(ui->Source().Time(), 0.0) << "Break: restarted";
    EXPECT_TRUE(Sounding(ui));

    SoundPlayer* first = sound().PlaySkill("zap");
    SoundPlayer* second = sound().PlaySkill("zap");
    EXPECT_NE(first, second) << "Nature: a player per request";
    // Both asked for the clip while it was on its way; both are answered and sound together.
    ASSERT_TRUE(RunUntil([&] { return Sounding(first) && Sounding(second); }));
    EXPECT_EQ(sound().RunPlayers().size(), 4u);

    // Skill sounds that have played to their end free their players for the next ones.
    Frames(70);
    EXPECT_FALSE(Sounding(first));
    SoundPlayer* third = sound().PlaySkill("zap");
    EXPECT_TRUE(third == first || third == second);
    EXPECT_EQ(sound().RunPlayers().size(), 4u);
    EXPECT_TRUE(Sounding(third));
}

TEST_F(SoundManagerTest, SwitchesPauseAndResumeOnlyTheirOwnTypeAndAreStored) {
    for (const SoundType type : {SoundType::Bg, SoundType::UI, SoundType::Effect, SoundType::Skill}) {
        EXPECT_TRUE(sound().IsMute(type)) << "a first install has every type on";
    }
    SoundPlayer* bgm = sound().PlayBgm("theme");
    SoundPlayer* zap = sound().PlaySkill("zap");
    ASSERT_TRUE(WaitPlaying(bgm));
    ASSERT_TRUE(WaitPlaying(zap));
    sound().Pause(*zap);  // paused by the game, not by a switch

    sound().SwitchSound(false, SoundType::Bg);
    EXPECT_FALSE(sound().IsMute(SoundType::Bg));
    EXPECT_TRUE(bgm->Source().IsPaused());
    EXPECT_EQ(PersistHelper::GetInt("sound_persist_oax1_Bg"), 0);

    // With UI off, a UI sound starts paused.
    sound().SwitchSound(false, SoundType::UI);
    SoundPlayer* ui = sound().PlayUI("click");
    ASSERT_TRUE(WaitPlaying(ui));
    EXPECT_NE(ui, zap) << "a paused sound's player is not taken for another sound";
    EXPECT_EQ(zap->Name(), "zap");
    EXPECT_TRUE(ui->Source().IsPaused());
    EXPECT_FALSE(Sounding(ui));
    // Resuming it by hand does not beat its switch.
    sound().Resume(*ui);
    EXPECT_FALSE(Sounding(ui));

    // UI on again: the UI sound plays; the music switched off and the paused skill sound stay silent.
    sound().SwitchSound(true, SoundType::UI);
    EXPECT_TRUE(Sounding(ui));
    EXPECT_FALSE(Sounding(bgm));
    EXPECT_FALSE(Sounding(zap));
    EXPECT_EQ(PersistHelper::GetInt("sound_persist_oax1_UI"), 1);
    sound().SwitchSound(true, SoundType::Bg);
    EXPECT_TRUE(Sounding(bgm));
    EXPECT_FALSE(Sounding(zap));

    // The switches come back with the next start; only a stored 1 reads as on.
    sound().SwitchSound(false, SoundType::Effect);
    PersistHelper::SetInt("sound_persist_oax1_Skill", 7);
    LumbraApp::Detach();
    LumbraApp::Attach(*world);
    LoadScene();
    LumbraApp::Asset().SetFolders({builtIn(), patch()});
    EXPECT_FALSE(sound().IsMute(SoundType::Effect));
    EXPECT_FALSE(sound().IsMute(SoundType::Skill));
    EXPECT_TRUE(sound().IsMute(SoundType::Bg));
    EXPECT_TRUE(sound().IsMute(SoundType::UI));
}

TEST_F(SoundManagerTest, AMissingClipFreesItsPlayersAndStopsWaitingPlayers) {
    engine::ScopedLogCapture capture;
    SoundPlayer* one = sound().PlayEff("nothing");
    SoundPlayer* two = sound().PlaySkill("tap-missing");
    ASSERT_NE(one, nullptr);
    ASSERT_TRUE(RunUntil([&] { return sound().RunPlayers().empty(); }));
    EXPECT_EQ(sound().PoolCount(), static_cast<std::size_t>(SoundManager::kPoolSize));
    EXPECT_EQ(one->PlayState, SoundPlayState::None);
    EXPECT_EQ(two->PlayState, SoundPlayState::None);
    EXPECT_TRUE(capture.Contains("sound 'nothing'"));

    // A sound stopped while its clip is on its way stays stopped when the clip comes.
    SoundPlayer* theme = sound().PlayBgm("theme");
    sound().Stop(*theme);
    ASSERT_TRUE(RunUntil([&] { return sound().Clips().Cached("theme") != nullptr; }));
    Frames(2);
    EXPECT_EQ(theme->PlayState, SoundPlayState::Stop);
    EXPECT_FALSE(Sounding(theme));

    // Disposing returns the player and lets the clip's own bundle go.
    sound().Dispose(*theme);
    EXPECT_TRUE(sound().RunPlayers().empty());
    EXPECT_EQ(sound().Clips().Cached("theme"), nullptr);
    const std::string bundle = LoadHelper::GetAbName("theme", AssetSubType::MusicBg);
    Frames(LoadManager::kDelayTime + 2);
    EXPECT_EQ(LumbraApp::Asset().Loader().Cached(bundle), nullptr);
}

TEST_F(SoundManagerTest, StartingTheModuleMakesTheListeningSoundRootThatOutlivesScenes) {
    EXPECT_EQ(TransformHub::rootSound(), nullptr);
    SoundPlayer* theme = sound().PlayBgm("theme");
    engine::GameObject* root = world->Find(SoundManager::kRootName);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TransformHub::rootSound(), root);
    ASSERT_NE(root->GetComponent<engine::AudioListener>(), nullptr);
    EXPECT_EQ(world->Get<engine::AudioSystem>().Listener(), root->GetComponent<engine::AudioListener>());
    EXPECT_EQ(theme->Object().Parent(), root);

    LoadScene();
    Frames(1);
    EXPECT_EQ(world->Find(SoundManager::kRootName), root) << "kept across scene loads";
    ASSERT_TRUE(WaitPlaying(theme));
    EXPECT_TRUE(Sounding(theme));

    // Destroyed by someone else, the root is no longer published as the sound anchor.
    world->DestroyImmediate(*root);
    EXPECT_EQ(TransformHub::rootSound(), nullptr);
    EXPECT_EQ(world->Get<engine::AudioSystem>().Listener(), nullptr);
}

}  // namespace
}  // namespace Vrel
