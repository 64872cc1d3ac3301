#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// True when the kernel offers ALSA a playback device (a /dev/snd/pcmC<card>D<device>p node).
bool AlsaHasPlaybackDevice(const std::filesystem::path& devSnd = "/dev/snd");

// The SDL_AUDIODRIVER list to set before opening sound, or nothing to leave SDL its own order.
// Without a playback device ALSA cannot play, yet it prints a screen of "cannot find card" lines
// to standard error before it gives up; so then SDL tries only the sound servers it has (PipeWire,
// PulseAudio: they need no local card), in its own order, and last the silent dummy. The user's own
// SDL_AUDIODRIVER (`requested`, null when unset) always stands. `available` is SDL's driver list.
std::optional<std::string> AudioDriversToTry(const char* requested, bool alsaHasPlaybackDevice,
                                             const std::vector<std::string>& available);

}  // namespace engine
