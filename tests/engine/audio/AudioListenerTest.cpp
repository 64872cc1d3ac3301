/*
 * Drives a source and up to two listeners through a real World and reads back the volume the
 * silent device holds for the source's voice. What is heard is the source's volume times that of
 * the one listener the audio system has in charge, or the source's own volume when there is none.
 * Each step builds on the volumes left by the one before, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct ListenerFixture : ::testing::Test {
    World world;
    AudioSystem& audio = world.Get<AudioSystem>();
    SilentAudioDevice& device = static_cast<SilentAudioDevice&>(audio.Device());
    AudioSource& source = world.CreateObject("Sound").AddComponent<AudioSource>();

    void SetUp() override {
        source.SetClip(AudioClip::Silent("theme", 10.0));
        source.SetVolume(0.5f);
    }
    // Find's result is used unchecked, so each call here comes after Play().
    float Heard() const { return device.Find(source.Voice())->volume; }
};

TEST_F(ListenerFixture, TheHearingListenersVolumeScalesEverySourceAtOnce) {
    source.Play();
    EXPECT_FLOAT_EQ(Heard(), 0.5f) << "without a listener a source plays at its own volume";

    GameObject& ears = world.CreateObject("Ears");
    AudioListener& listener = ears.AddComponent<AudioListener>();
    EXPECT_EQ(audio.Listener(), &listener);
    listener.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Heard(), 0.25f) << "a sounding source follows the listener at once";
    source.Pause();
    listener.SetVolume(2.0f);  // clamped to 1
    EXPECT_FLOAT_EQ(Heard(), 0.5f) << "a paused source too";
    listener.SetVolume(0.2f);

    // A second listener waits: only once the first goes does its volume count.
    AudioListener& spare = world.CreateObject("Spare").AddComponent<AudioListener>();
    spare.SetVolume(0.8f);
    // 0.5 x 0.2 from the first listener; the spare's 0.8 would have given 0.4.
    EXPECT_FLOAT_EQ(Heard(), 0.1f);
    world.DestroyImmediate(ears);
    EXPECT_EQ(audio.Listener(), &spare);
    EXPECT_FLOAT_EQ(Heard(), 0.4f);
    source.SetMute(true);
    EXPECT_FLOAT_EQ(Heard(), 0.0f);
    source.SetMute(false);
    world.DestroyImmediate(spare.GetGameObject());
    EXPECT_EQ(audio.Listener(), nullptr);
    EXPECT_FLOAT_EQ(Heard(), 0.5f);
}

}  // namespace
}  // namespace engine
