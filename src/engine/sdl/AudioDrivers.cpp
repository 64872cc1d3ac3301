#include "engine/sdl/AudioDrivers.h"

#include <system_error>

namespace engine {

bool AlsaHasPlaybackDevice(const std::filesystem::path& devSnd) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(devSnd, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> AudioDriversToTry(const char* requested, bool alsaHasPlaybackDevice,
                                             const std::vector<std::string>& available) {
    if ((requested != nullptr && *requested != '\0') || alsaHasPlaybackDevice) {
        return std::nullopt;
    }
    std::string list;
    for (const std::string& driver : available) {
        // Sound servers need no local card and refuse quietly when none runs. The rest would pick
        // a library that merely loads (sndio, OSS) and then fail to open, some through ALSA.
        if (driver == "pipewire" || driver == "pulseaudio") {
            list += driver + ",";
        }
    }
    return list + "dummy";
}

}  // namespace engine
