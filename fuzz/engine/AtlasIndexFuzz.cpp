// libFuzzer target for the sprite atlas index: any byte string must read without a crash, a hang
// or a sanitizer report, and an index that reads must read back the same after being written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/SpriteAtlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto index = engine::ParseAtlasIndex(text, "atlas.json", error);
    if (!index) {
        if (error.empty()) {
            std::abort();  // refused without saying why
        }
        return 0;
    }
    const std::string written = engine::AtlasIndexText(*index);
    const auto reread = engine::ParseAtlasIndex(written, "atlas.json", error);
    if (!reread || engine::AtlasIndexText(*reread) != written) {
        std::abort();  // the writer produced an index its own reader rejects or changes
    }
    return 0;
}
