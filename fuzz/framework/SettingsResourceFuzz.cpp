// libFuzzer target for the settings resource reader: any byte string either reads or is refused
// with the framework's error naming the file; nothing else may escape, crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/core/log/LuGameException.h"
#include "framework/core/setting/GameSettingsObject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Vrel::GameSettingsObject settings = Vrel::GameSettingsObject::Parse(text, "fuzz.json");
        for (const Vrel::GameSettingData* entry : settings.ad()) {
            if (!entry->isAd()) {
                std::abort();
            }
        }
    } catch (const Vrel::LuGameException& error) {
        if (std::string_view(error.what()).find("fuzz.json: ") == std::string_view::npos) {
            std::abort();  // a refusal that does not say which file
        }
    }
    return 0;
}
