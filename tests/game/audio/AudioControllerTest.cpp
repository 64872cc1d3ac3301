/*
 * Tests the game's audio controller on real clips, stepping the world by hand so that fades and
 * clip endings happen at known times. One source plays the music and a growing list of channels
 * plays the effects. The tests follow how channels are taken and freed, how music changes through
 * a fade, and how the sound setting overrides both. Other code reaches the controller through an
 * audio port in the game services, and the port must stay usable after the controller is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "game/audio/AudioController.h"
#include "game/services/GameServices.h"

namespace lumbra {
namespace {

class AudioControllerTest : public ::testing::Test {
  protected:
    // Builds a world with a running controller. The default of -1 leaves the "music" key unset, as
    // on a first start; 0 or more stores a setting first.
    AudioController& Make(int storedState = -1) {
        World = std::make_unique<engine::World>();
        World->Get<engine::Resources>().SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
        // The store and the saved setting must be in place before the component is added, since
        // the controller takes its starting state from them.
        World->Get<GameServices>().SetStore(Store);
        if (storedState >= 0) {
            Store.SetInt("music", storedState);
        }
        auto& controller = World->CreateObject("Audio").AddComponent<AudioController>();
        // Runs one frame, so that a test receives a controller that has been through a step.
        World->Step(1.0 / 60);
        return controller;
    }
    static std::string ClipOf(const engine::AudioSource& source) {
        // A source that has never played has no clip, and then the name is empty.
        return source.Clip() ? source.Clip()->Name() : "";
    }

    // Declared before the world and therefore destroyed after it, so the store is still alive
    // while the world is torn down.
    engine::KeyValueStore Store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::World> World;
};

TEST_F(AudioControllerTest, EveryClipIsPreloadedShortAndDistinct) {
    AudioController& audio = Make();
    EXPECT_EQ(&World->Get<GameServices>().Audio(), &audio) << "the controller is the game's audio";
    // Holds the raw samples of each clip; a second insertion of the same bytes fails, which
    // exposes one recording stored under two names.
    std::set<std::vector<std::uint8_t>> seen;
    for (const auto names : {std::span<const std::string_view>(AudioController::musicResource),
                             std::span<const std::string_view>(AudioController::soundResource)}) {
        for (std::string_view name : names) {
            // Both lists have the same span type, so the address of their data tells which one is
            // being walked.
            const bool music = names.data() == AudioController::musicResource.data();
            ASSERT_TRUE(music ? audio.HasMusic(name) : audio.HasSound(name)) << name;
            const auto clip =
                World->Get<engine::AudioClips>().Load(std::string("Audio/") + std::string(name));
            EXPECT_GT(clip->Length(), 0.04) << name;
            EXPECT_LT(clip->Length(), music ? 12.0 : 3.5) << name;
            const auto bytes = clip->SampleData();
            EXPECT_TRUE(seen.emplace(bytes.begin(), bytes.end()).second)
                << name << " sounds like another clip";
        }
    }
    // The total over both lists, so adding or removing a clip means changing this number.
    EXPECT_EQ(seen.size(), 19u);
    EXPECT_EQ(audio.SoundSource().size(), 3u);
    EXPECT_EQ(audio.MusicSource().Bus(), engine::AudioBus::Music);
}

TEST_F(AudioControllerTest, ThreeEffectsShareTheFirstChannelsAndAFourthAddsOneThatIsReused) {
    AudioController& audio = Make();
    // The three effects take channels 0 to 2 in order. All are busy when the fourth arrives, so it
    // gets a new channel at index 3.
    audio.PlaySound("slot_slot", false);
    audio.PlaySound("spin", false);
    audio.PlaySound("coin_fly", false);
    EXPECT_EQ(audio.SoundSource().size(), 3u);
    audio.PlaySound("slot_stop", true);
    ASSERT_EQ(audio.SoundSource().size(), 4u);
    EXPECT_EQ(ClipOf(*audio.SoundSource()[3]), "slot_stop");
    EXPECT_TRUE(audio.SoundSource()[3]->Loop());

    // Channel 3 is freed by the stop, and channels 1 and 2 by their clips ending. That makes
    // exactly three free places for the three effects that follow.
    audio.StopSound("slot_stop");
    World->Step(1.0);  // spin and coin_fly are over; slot_slot still runs
    audio.PlaySound("roll", false);
    audio.PlaySound("box_click", false);
    audio.PlaySound("shoot", false);
    EXPECT_EQ(audio.SoundSource().size(), 4u) << "the added channel is reused, not another one made";
    EXPECT_EQ(ClipOf(*audio.SoundSource()[0]), "slot_slot");
    EXPECT_TRUE(audio.SoundSource()[0]->IsPlaying());
}

TEST_F(AudioControllerTest, ChangingMusicFadesOutSwitchesAndFadesBackIn) {
    AudioController& audio = Make();
    audio.PlayMusic("bg_slot");
    engine::AudioSource& music = audio.MusicSource();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loop());

    audio.ChangeMusic("bg_wheel");
    std::vector<float> volumes;
    bool switched = false;
    float lowest = 1;
    // 180 frames of 1/60 s make 3 s, enough for the fade out, the switch and the fade back in.
    for (int frame = 0; frame < 180; ++frame) {
        World->Step(1.0 / 60);
        // The lowest volume is recorded only up to the frame that shows the new clip, so it
        // measures the fade out and not the rise after it.
        if (!switched) {
            switched = ClipOf(music) == "bg_wheel";
            lowest = std::min(lowest, music.Volume());
        }
    }
    EXPECT_TRUE(switched);
    EXPECT_LE(lowest, 0.1001f);
    EXPECT_GT(lowest, 0.04f) << "the fade stops at 0.1, it does not go silent";
    EXPECT_EQ(music.Volume(), 1.0f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loop());

    // The same music again fades out and restarts it.
    audio.ChangeMusic("bg_wheel");
    // Half a second in, the volume is well down although the clip has not changed: asking for the
    // same music is not ignored.
    World->Step(0.5);
    EXPECT_LT(music.Volume(), 0.6f);
    World->Step(2.0);
    EXPECT_EQ(music.Volume(), 1.0f);
    EXPECT_LT(music.Time(), 2.0) << "restarted, not carried on from before the change";
}

TEST_F(AudioControllerTest, SoundOffSilencesMusicAndEffectsAndIgnoresScreenChanges) {
    // The stored 1 means off, so the controller starts silent.
    AudioController& audio = Make(1);
    EXPECT_EQ(audio.GetAudioState(), 1);
    audio.PlayMusic("bg_slot");
    EXPECT_EQ(audio.MusicSource().Volume(), 0.0f);
    audio.ChangeMusic("bg_box");
    World->Step(2.0);
    EXPECT_EQ(ClipOf(audio.MusicSource()), "bg_slot") << "screen changes do not change the music";
    audio.PlaySound("spin", false);
    for (const engine::AudioSource* channel : audio.SoundSource()) {
        EXPECT_FALSE(channel->IsPlaying());
    }
    // Turning the sound on brings back the volume of the music chosen before; the change to
    // bg_box, asked for while off, is not made up for.
    audio.SetAudioState(0);
    EXPECT_EQ(audio.MusicSource().Volume(), 1.0f);
    EXPECT_EQ(ClipOf(audio.MusicSource()), "bg_slot");
    EXPECT_TRUE(audio.MusicSource().IsPlaying()) << "the music kept running silently";

    // Off in the middle of a cross-fade: the switch completes and nothing raises the volume again.
    audio.PlaySound("slot_slot", true);
    audio.ChangeMusic("bg_cannon");
    // The fade is still under way after 0.3 s, so switching off has to deal with a change that is
    // half done.
    World->Step(0.3);
    audio.SetAudioState(7);
    EXPECT_EQ(audio.GetAudioState(), 0) << "only 1 means off";
    audio.SetAudioState(1);
    World->Step(2.0);
    EXPECT_EQ(audio.MusicSource().Volume(), 0.0f);
    EXPECT_EQ(ClipOf(audio.MusicSource()), "bg_cannon");
    // The effect was looping, so it would still be playing if switching off had not stopped it.
    EXPECT_FALSE(audio.SoundSource()[0]->IsPlaying());
}

TEST_F(AudioControllerTest, FadingOutAnEffectStopsItAndRestoresItsVolume) {
    AudioController& audio = Make();
    audio.PlaySound("slot_slot", true);
    audio.PlaySound("wheel", true);
    audio.FadeOutSound("slot_slot");
    // Too short for the fade to finish: the channel still plays, but more quietly.
    World->Step(0.2);
    engine::AudioSource& channel = *audio.SoundSource()[0];
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_LT(channel.Volume(), 0.9f);
    World->Step(1.0);
    EXPECT_FALSE(channel.IsPlaying());
    // The channel is back at full volume once silent, ready for the next effect that takes it.
    EXPECT_EQ(channel.Volume(), 1.0f);
    EXPECT_TRUE(audio.SoundSource()[1]->IsPlaying()) << "only the named clip fades";
}

// A looped effect stopped in the middle of its fade frees the channel; the next effect there
// must play at full volume and keep playing, not inherit the old fade.
TEST_F(AudioControllerTest, AChannelReusedDuringAFadeDoesNotFadeItsNextEffect) {
    AudioController& audio = Make();
    IGameAudio& port = World->Get<GameServices>().Audio();
    port.PlaySound("slot_slot", true);
    port.FadeOutSound("slot_slot");
    // Stops partway, so that the channel is quiet and still has a fade running when it is freed.
    World->Step(0.3);
    engine::AudioSource& channel = *audio.SoundSource()[0];
    ASSERT_LT(channel.Volume(), 0.9f);
    port.StopSound("slot_slot");
    // The stop itself restores the volume, without waiting for a step.
    EXPECT_EQ(channel.Volume(), 1.0f);
    port.PlaySound("wheel", true);
    ASSERT_EQ(ClipOf(channel), "wheel");
    // Long enough for the old fade to have run out, so anything left of it would have silenced the
    // new effect by now.
    World->Step(2.0);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(channel.Volume(), 1.0f);

    // Fading twice restarts from where the first fade got to and still ends silent.
    port.FadeOutSound("wheel");
    World->Step(0.2);
    port.FadeOutSound("wheel");
    World->Step(1.5);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(channel.Volume(), 1.0f);
}

TEST_F(AudioControllerTest, TheGameAudioPortDoesNotOutliveTheController) {
    AudioController& audio = Make();
    World->Destroy(audio.GetGameObject());
    // The step lets the destruction take effect before the port is fetched again.
    World->Step(1.0 / 60);
    IGameAudio& port = World->Get<GameServices>().Audio();
    port.PlaySound("spin", false);  // the stand-in now, not a freed controller
    EXPECT_EQ(AudioController::Instance(), nullptr);
}

TEST_F(AudioControllerTest, AnUnknownClipIsLoggedAndPlaysNothing) {
    AudioController& audio = Make();
    // Starts capturing only after the controller is built, so messages from its start-up do not
    // count.
    engine::ScopedLogCapture log;
    audio.PlaySound("fanfare", false);
    audio.PlayMusic("bg_lobby");
    EXPECT_TRUE(log.Contains("no sound clip \"fanfare\""));
    EXPECT_TRUE(log.Contains("no music clip \"bg_lobby\""));
    EXPECT_FALSE(audio.MusicSource().IsPlaying());
    for (const engine::AudioSource* channel : audio.SoundSource()) {
        EXPECT_FALSE(channel->IsPlaying());
    }
}

}  // namespace
}  // namespace lumbra
