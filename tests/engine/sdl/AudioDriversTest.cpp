/*
 * Checks how audio drivers are chosen for SDL and how a folder of ALSA device nodes is searched
 * for a playback device.
 */
#include <gtest/gtest.h>

#include "engine/sdl/AudioDrivers.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

TEST(AudioDrivers, WithoutAnAlsaDeviceOnlySoundServersThenTheDummyAreTried) {
    const std::vector<std::string> sdl = {"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};
    struct Case {
        const char* requested;
        bool alsaDevice;
        std::optional<std::string> expected;
    };
    // No value means SDL's own choice is left alone. Otherwise the list keeps the order in which
    // SDL names its drivers, and an empty request counts as none.
    const Case cases[] = {
        {nullptr, true, std::nullopt},  // a sound card: SDL's own order
        {nullptr, false, "pulseaudio,pipewire,dummy"},
        {"", false, "pulseaudio,pipewire,dummy"},
        {"alsa", false, std::nullopt},  // the user's choice stands
        {"disk", true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioDriversToTry(c.requested, c.alsaDevice, sdl), c.expected)
            << (c.requested ? c.requested : "(unset)") << " " << c.alsaDevice;
    }
    // The dummy driver is offered even when SDL lists no drivers.
    EXPECT_EQ(AudioDriversToTry(nullptr, false, {}), "dummy");
}

TEST(AudioDrivers, OnlyAPlaybackNodeCountsAsAnAlsaDevice) {
    testing::TempFolder devSnd;
    EXPECT_FALSE(AlsaHasPlaybackDevice(devSnd / "missing"));
    EXPECT_FALSE(AlsaHasPlaybackDevice(devSnd.Path()));
    WriteFileAtomic(devSnd / "controlC0", "");
    WriteFileAtomic(devSnd / "pcmC0D0c", "");  // capture only
    WriteFileAtomic(devSnd / "timer", "");
    EXPECT_FALSE(AlsaHasPlaybackDevice(devSnd.Path()));
    // The trailing "p" marks playback, where the earlier node's "c" marks capture; card and device
    // numbers do not matter.
    WriteFileAtomic(devSnd / "pcmC0D3p", "");
    EXPECT_TRUE(AlsaHasPlaybackDevice(devSnd.Path()));
}

}  // namespace
}  // namespace engine
