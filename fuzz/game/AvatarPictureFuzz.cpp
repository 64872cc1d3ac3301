// libFuzzer target for the bytes a winner's avatar address answers with: whatever arrives, the
// size check and the decoder must not crash, hang or trip a sanitizer, and a picture the size
// check lets through must decode to the size its header declared, so the cap on what is decoded
// holds for what is actually decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/ui/ImageCodec.h"
#include "game/lotto/AvatarIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto declared = lumbra::AvatarPictureSize(bytes);
    if (!declared || declared->first == 0 || declared->second == 0 ||
        declared->first > lumbra::AvatarLoader::maxSide || declared->second > lumbra::AvatarLoader::maxSide) {
        return 0;
    }
    std::string error;
    const auto pixels = engine::DecodeImage(bytes, error);
    if (pixels && (static_cast<std::uint32_t>(pixels->width) != declared->first ||
                   static_cast<std::uint32_t>(pixels->height) != declared->second)) {
        std::abort();
    }
    return 0;
}
