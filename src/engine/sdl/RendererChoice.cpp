/*
 * Supplies the evidence for choosing between accelerated and software drawing: device nodes are
 * looked up by file name, which needs no GL driver loaded, and the name a running driver reports
 * is searched for known CPU rasterisers.
 */
#include "engine/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace engine {
namespace {

bool AnyEntryStartsWith(const std::filesystem::path& folder,
                        std::initializer_list<std::string_view> prefixes) {
    std::error_code error;
    // A folder that is missing or unreadable sets `error` and ends the loop, so it counts as no
    // match instead of throwing.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        for (const std::string_view prefix : prefixes) {
            if (name.starts_with(prefix)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool HasGraphicsDevice(const std::filesystem::path& dev) {
    std::error_code error;
    return AnyEntryStartsWith(dev / "dri", {"card", "renderD"}) ||
           std::filesystem::exists(dev / "nvidia0", error);
}

bool IsCpuRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // The names below are lower case; taking each byte as unsigned char keeps tolower defined
    // above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace engine
