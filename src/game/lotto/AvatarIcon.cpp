/*
 * Turns a web address into a picture on the Image component of the same object. A request drops
 * the old sprite name and starts a coroutine that vets the address, downloads it, reads the size
 * the header declares, decodes the pixels and writes them as a PNG into the mounted downloads
 * folder. The sprite name and the Shown state are set only after that write has succeeded. A step
 * that is refused or fails goes through Fail and ends the coroutine, which leaves the Image
 * component as it was.
 */
#include "game/lotto/AvatarIcon.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/crypto/Digest.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageCodec.h"
#include "engine/web/WebUrlPolicy.h"

namespace lumbra {
namespace {

// Joins bytes with the most significant first, so 0x01 0x2C gives 1 * 256 + 44 = 300. There is no
// bounds check: the caller makes sure that at + count lies within the span, and count may be at
// most 4 for the value to fit.
std::uint32_t AvatarBigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[at + i];
    }
    return value;
}

// At most this much of an address goes into the log.
std::string AvatarShortUrl(const std::string& url) {
    return url.size() <= 200 ? url : url.substr(0, 200) + "...";
}

}  // namespace

std::optional<std::pair<std::uint32_t, std::uint32_t>> AvatarPictureSize(
    std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::uint8_t kHeader[] = {'I', 'H', 'D', 'R'};
    // The signature fills bytes 0 to 7, the chunk length 8 to 11, the chunk name 12 to 15, the
    // width 16 to 19 and the height 20 to 23, so 24 bytes are the least that keep both reads in
    // range.
    if (bytes.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin()) &&
        std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin() + 12)) {
        return std::pair{AvatarBigEndian(bytes, 16, 4), AvatarBigEndian(bytes, 20, 4)};
    }
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    // JPEG: walk the segments to the first frame header (any SOF but the DHT, JPG and DAC codes).
    std::size_t at = 2;
    // A marker and its length take four bytes, so the reads before the frame check stay inside the
    // span.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[at + 1];
        // Markers may be preceded by extra 0xFF fill bytes; moving on by one makes the last of
        // them the start of the marker.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const std::uint32_t length = AvatarBigEndian(bytes, at + 2, 2);
        // After the marker come the length (2 bytes), the precision (1), the height (2) and the
        // width (2), nine bytes in all. The height is stored first, so the two are swapped to
        // return width, then height.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > bytes.size()) {
                return std::nullopt;
            }
            return std::pair{AvatarBigEndian(bytes, at + 7, 2), AvatarBigEndian(bytes, at + 5, 2)};
        }
        // The length counts its own two bytes, so a value below 2 is malformed. Reaching the
        // image's end or its scan data first means there is no frame header to read.
        if (marker == 0xD9 || marker == 0xDA || length < 2) {
            return std::nullopt;
        }
        // The marker's two bytes are not part of the length: a length of 16 moves on by 18.
        at += 2 + length;
    }
    return std::nullopt;
}

void AvatarIcon::DoGetIcon(const std::string& url) {
    SetIconUrl(url);
    mSprite.clear();
    if (url.empty()) {
        // A winner without a picture keeps the default one; nothing to fetch or to report.
        mState = State::Failed;
        return;
    }
    mState = State::Loading;
    RunTask(Fetch(url));
}

void AvatarIcon::Fail(const std::string& url, const std::string& why) {
    mState = State::Failed;
    engine::Log::Warning(AvatarShortUrl(url) + "----request error\xEF\xBC\x9A" + why);
}

// The address is taken by value because the coroutine still needs it after the wait, when the
// caller's string may be gone.
engine::Task<void> AvatarIcon::Fetch(std::string url) {
    // Without a colon, find gives npos and the whole text becomes the scheme, which the comparison
    // refuses. The comparison is case-sensitive.
    const std::string scheme = url.substr(0, url.find(':'));
    if (scheme != "http" && scheme != "https") {
        Fail(url, "only http and https addresses are fetched");
        co_return;
    }
    if (const engine::CheckedUrl checked = engine::CheckWebUrl(url); !checked.Allowed()) {
        Fail(url, checked.refusal);
        co_return;
    }
    engine::World& world = GetWorld();
    const engine::WebResponse reply = co_await world.Get<AvatarLoader>().Client().Send(
        engine::WebRequest(engine::WebMethod::Get, url, {}, {}, AvatarLoader::timeoutSeconds));
    if (!reply.Succeeded()) {
        Fail(url, reply.errorMessage);
        co_return;
    }
    if (reply.statusCode != 200) {
        Fail(url, "HTTP status " + std::to_string(reply.statusCode));
        co_return;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(reply.body.data()),
                                              reply.body.size());
    const auto size = AvatarPictureSize(bytes);
    if (!size) {
        Fail(url, "the reply is not a PNG or JPEG picture");
        co_return;
    }
    // Tested on the declared size before decoding, since a small file can declare a huge picture.
    // 1024 x 1024 passes, 1025 x 10 does not.
    if (size->first == 0 || size->second == 0 || size->first > AvatarLoader::maxSide ||
        size->second > AvatarLoader::maxSide) {
        Fail(url, "the picture is " + std::to_string(size->first) + " x " + std::to_string(size->second) +
                      " pixels; at most " + std::to_string(AvatarLoader::maxSide) + " a side is shown");
        co_return;
    }
    std::string error;
    const std::optional<engine::PixelImage> pixels = engine::DecodeImage(bytes, error);
    if (!pixels) {
        Fail(url, error);
        co_return;
    }
    engine::Resources& resources = world.Get<engine::Resources>();
    const std::optional<std::filesystem::path> folder = resources.MountedFolder(AvatarLoader::mountName);
    if (!folder) {
        // Nowhere to keep the picture for drawing: the default stays, as for any failure.
        Fail(url, "no folder for downloaded pictures");
        co_return;
    }
    // Our own encoding of the checked pixels is what the renderer reads, never the bytes received.
    const std::vector<std::uint8_t> png = engine::EncodePng(*pixels, error);
    if (png.empty()) {
        Fail(url, error);
        co_return;
    }
    // The hash gives a name of fixed length made of hex digits, whatever the address contains, and
    // the same address writes to the same file again.
    const std::string name = "avatars/" + engine::Md5Hex(engine::ByteView(url));
    try {
        engine::CreatePrivateFolders(*folder / "avatars");
        std::filesystem::path file = *folder / name;
        // Only the file on disk gets the extension; the sprite name below is built from the name
        // without it.
        file += ".png";
        engine::WriteFileAtomic(file,
                                std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    } catch (const std::exception& failure) {
        Fail(url, failure.what());
        co_return;
    }
    mSprite = std::string(AvatarLoader::mountName) + "/" + name;
    mState = State::Shown;
    if (auto* image = GetGameObject().GetComponent<engine::Image>()) {
        image->SetSprite(mSprite);
    }
}

}  // namespace lumbra
