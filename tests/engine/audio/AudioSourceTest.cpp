/*
 * Plays a one-second silent clip in a World and checks two views of it: the source's own state and
 * time, and the voice record the silent device keeps under the source's voice id. Time moves when
 * a test steps the world, so positions can be checked to within a small rounding error. Each test
 * gets a fresh world, source and device from the fixture.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct AudioFixture : ::testing::Test {
    // Must stay the first member: the references below are initialised from it, in order of
    // declaration.
    World world;
    AudioSystem& audio = world.Get<AudioSystem>();
    SilentAudioDevice& device = static_cast<SilentAudioDevice&>(audio.Device());
    GameObject& object = world.CreateObject("Sound");
    AudioSource& source = object.AddComponent<AudioSource>();

    void SetUp() override { source.SetClip(AudioClip::Silent("slot_stop", 1.0)); }
};

using AudioPlayback = AudioFixture;

TEST_F(AudioPlayback, ANonLoopingSourceStopsAtTheClipsEnd) {
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(device.IsPlaying(source.Voice()));
    EXPECT_EQ(device.Find(source.Voice())->clipName, "slot_stop");
    world.Step(0.9);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.9, 1e-6);
    // 0.9 + 0.15 = 1.05 s passes the end of the 1.0 s clip, so the source stops and its time goes
    // back to 0.
    world.Step(0.15);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0);
    EXPECT_FALSE(device.IsPlaying(source.Voice()));
}

TEST_F(AudioPlayback, ALoopingSourceWrapsAndKeepsPlaying) {
    source.SetLoop(true);
    source.Play();
    world.Step(2.5);
    EXPECT_TRUE(source.IsPlaying());
    // 2.5 s over a 1.0 s clip is two full rounds and 0.5 s into the third.
    EXPECT_NEAR(source.Time(), 0.5, 1e-6);
    EXPECT_TRUE(device.Find(source.Voice())->loop);
    EXPECT_EQ(device.Find(source.Voice())->plays, 1) << "a loop is the device's job, not a restart";
}

TEST_F(AudioPlayback, PauseKeepsThePositionAndPlayRestarts) {
    source.Play();
    world.Step(0.4);
    source.Pause();
    // None of these 5 s count: 0.4 before the pause and 0.3 after it make 0.7.
    world.Step(5.0);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    EXPECT_NEAR(source.Time(), 0.4, 1e-6);
    EXPECT_EQ(device.Find(source.Voice())->state, SilentAudioDevice::State::Paused);
    source.UnPause();
    world.Step(0.3);
    EXPECT_NEAR(source.Time(), 0.7, 1e-6);
    source.Play();
    EXPECT_EQ(source.Time(), 0);
    EXPECT_EQ(device.Find(source.Voice())->plays, 2);
}

TEST_F(AudioPlayback, PositionsRunOnUnscaledTime) {
    world.GetClock().SetTimeScale(0);
    source.Play();
    world.Step(0.5);
    EXPECT_NEAR(source.Time(), 0.5, 1e-6);
}

TEST_F(AudioPlayback, VolumeMuteAndBusReachTheDevice) {
    source.SetBus(AudioBus::Music);
    source.SetVolume(0.6f);
    source.Play();
    EXPECT_EQ(device.Find(source.Voice())->bus, AudioBus::Music);
    EXPECT_FLOAT_EQ(device.Find(source.Voice())->volume, 0.6f);
    source.SetMute(true);
    EXPECT_FLOAT_EQ(device.Find(source.Voice())->volume, 0.0f);
    // Mute zeroes what the device plays and leaves the source's own setting alone.
    EXPECT_FLOAT_EQ(source.Volume(), 0.6f);
    source.SetMute(false);
    source.SetVolume(1.7f);
    EXPECT_FLOAT_EQ(device.Find(source.Voice())->volume, 1.0f);
}

TEST_F(AudioPlayback, DeactivatingOrDestroyingStopsTheSoundAndDisabledSourcesDoNotStart) {
    source.Play();
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(device.IsPlaying(source.Voice()));
    source.Play();
    EXPECT_FALSE(source.IsPlaying());

    object.SetActive(true);
    source.Play();
    // Copied now because source refers to a component that is gone after the step below.
    const VoiceId voice = source.Voice();
    world.Destroy(object);
    world.Step(0.1);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(AudioPlayback, ANewDevicePicksUpWhatIsPlayingWhereItIs) {
    source.SetLoop(true);
    source.Play();
    world.Step(0.25);
    auto replacement = std::make_unique<SilentAudioDevice>();
    // Taken before the move: the pointer changes owner but the object stays put. The fixture's
    // device was bound to the former one, so the checks go through next.
    SilentAudioDevice& next = *replacement;
    audio.SetDevice(std::move(replacement));
    ASSERT_NE(next.Find(source.Voice()), nullptr);
    EXPECT_TRUE(next.IsPlaying(source.Voice()));
    EXPECT_NEAR(next.Find(source.Voice())->startOffset, 0.25, 1e-6);
    EXPECT_TRUE(next.Find(source.Voice())->loop);
}

}  // namespace
}  // namespace engine
