#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WorldSubsystem.h"
#include "engine/web/WebClient.h"

namespace engine {
class World;
}

namespace lumbra {

// The width and height a PNG or JPEG header declares, read before anything is decoded; none when
// the bytes are neither or the header is cut short.
std::optional<std::pair<std::uint32_t, std::uint32_t>> AvatarPictureSize(std::span<const std::uint8_t> bytes);

// The web client that fetches winners' avatars, with a reply cap far below the engine's, so an
// address the service hands out cannot make the game download or decode much.
class AvatarLoader : public engine::WorldSubsystem {
  public:
    static constexpr std::size_t maxReplyBytes = 256 * 1024;
    static constexpr std::uint32_t maxSide = 1024;
    static constexpr double timeoutSeconds = 5;
    // Where decoded avatars are kept as PNG files for the renderer: the resource mount of this name.
    static constexpr const char* mountName = "downloads";

    explicit AvatarLoader(engine::World&) : mClient(engine::WebClientSettings{maxReplyBytes}) {}
    engine::WebClient& Client() { return mClient; }
    void PreUpdate() override { mClient.Pump(); }

  private:
    engine::WebClient mClient;
};

// The avatar on a winner row's "Icon". An address that is not http(s), a failed or oversized
// download and bytes that are not a small PNG or JPEG all leave the row's default picture.
class AvatarIcon : public engine::Behaviour {
  public:
    enum class State { Idle, Loading, Shown, Failed };

    using engine::Behaviour::Behaviour;

    void DoGetIcon(const std::string& url);
    void SetIconUrl(const std::string& url) { IconUrl = url; }

    State GetState() const { return mState; }
    // The sprite the avatar shows once it is in (empty before and when it failed).
    const std::string& Sprite() const { return mSprite; }

    std::string IconUrl;

  private:
    engine::Task<void> Fetch(std::string url);
    void Fail(const std::string& url, const std::string& why);

    State mState = State::Idle;
    std::string mSprite;
};

}  // namespace lumbra
