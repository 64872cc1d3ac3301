/*
 * Checks that an avatar address ends in a shown picture or leaves the default one in place. A
 * loopback server on its own thread answers with good and bad bodies and counts the requests. For
 * each address a new world starts the download and is stepped until the icon leaves its loading
 * state; then the state, the request count and the sprite are compared. The picture size reader is
 * tested separately on byte strings, with no server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageCodec.h"
#include "game/lotto/AvatarIcon.h"

namespace lumbra {
namespace {

std::string AvatarTestPng(int width, int height) {
    std::string error;
    const std::vector<std::uint8_t> png =
        engine::EncodePng(engine::PixelImage::Blank(width, height, engine::PixelFormat::RGBA32), error);
    return std::string(png.begin(), png.end());
}

// A loopback server of avatar replies, good and bad, counting what reaches it.
class AvatarServer {
  public:
    AvatarServer() {
        // The cut and oversized bodies start with these same bytes, so both carry a valid header
        // and have to be turned down for what follows it.
        const std::string small = AvatarTestPng(64, 64);
        Route("/ok.png", small);
        // Only the width is over the limit and the file is small, so neither a pixel total nor the
        // reply cap would catch this one.
        Route("/wide.png", AvatarTestPng(4000, 4));
        Route("/cut.png", small.substr(0, small.size() / 2));
        Route("/text", "<html>not a picture</html>");
        // The filler alone is as long as the cap, so the body passes it by exactly the length of
        // the small picture.
        Route("/huge.png", small + std::string(AvatarLoader::maxReplyBytes, 'x'));
        mServer.Get("/missing.png", [this](const httplib::Request&, httplib::Response& response) {
            ++Requests;
            response.status = 404;
        });
        // Binding happens before the thread starts, so the port is known to every later Url call.
        // The system picks a free one, which lets test runs share a machine.
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // Waiting here means no test can send a request, and the destructor cannot call stop,
        // before the thread is in its listening loop.
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~AvatarServer() {
        // Stopping makes listen_after_bind return. Without it the join would wait forever, and a
        // std::thread destroyed unjoined ends the process.
        mServer.stop();
        mThread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    // Atomic because handlers add to it on the server's threads while the test thread reads it.
    std::atomic<int> Requests{0};

  private:
    void Route(const std::string& path, std::string body) {
        // The body is captured by value since the handler outlives this call. Even the HTML reply
        // is labelled image/png, so the label cannot be what gives it away.
        mServer.Get(path, [this, body](const httplib::Request&, httplib::Response& response) {
            ++Requests;
            response.set_content(body, "image/png");
        });
    }

    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
};

TEST(AvatarIcon, OnlyASmallWellFormedPictureFromAnHttpAddressIsShown) {
    engine::testing::TempFolder downloads;
    AvatarServer server;
    // Splitting shown from fetched tells an address refused before any request from a reply
    // refused after it arrived.
    struct Case {
        std::string url;
        bool shown;
        bool fetched;
    };
    const Case cases[] = {
        {server.Url("/ok.png"), true, true},
        {server.Url("/wide.png"), false, true},      // more than 1024 pixels a side: not decoded
        {server.Url("/cut.png"), false, true},       // the header is fine, the rest is not
        {server.Url("/text"), false, true},          // not a picture at all
        {server.Url("/huge.png"), false, true},      // past the reply cap
        {server.Url("/missing.png"), false, true},   // an error status
        {"ftp://127.0.0.1/ok.png", false, false},    // not http(s)
        {"file:///etc/passwd", false, false},        // not http(s)
        {"javascript:alert(1)", false, false},       // not http(s)
        {"http://example.com/a.png", false, false},  // plain http leaves the device: refused
        {"", false, false},                          // no picture: the default stays, quietly
    };
    // The server and the download folder are shared by the cases, so requests are counted as a
    // difference from the value before each one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::World world;
        world.Get<engine::Resources>().SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
        world.Get<engine::Resources>().Mount(AvatarLoader::mountName, downloads.Path());
        engine::GameObject& row = world.CreateObject("Icon");
        auto& image = row.AddComponent<engine::Image>();
        image.SetSprite("sprites/lotto/win-avatar");
        auto& icon = row.AddComponent<AvatarIcon>();
        const int before = server.Requests;

        icon.DoGetIcon(c.url);
        // The limit is in real time because the download is. An icon stuck in Loading then fails
        // the state check instead of hanging the run.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (icon.GetState() == AvatarIcon::State::Loading && std::chrono::steady_clock::now() < giveUp) {
            world.Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(icon.GetState(), c.shown ? AvatarIcon::State::Shown : AvatarIcon::State::Failed);
        // Exactly one is expected, so a second request for the same picture fails too.
        EXPECT_EQ(server.Requests - before, c.fetched ? 1 : 0);
        EXPECT_EQ(icon.IconUrl, c.url);
        if (c.shown) {
            EXPECT_EQ(image.Sprite(), icon.Sprite());
            const auto file = world.Get<engine::Resources>().Locate(icon.Sprite(), {".png"});
            ASSERT_TRUE(file.has_value()) << "the renderer finds the picture under the mount";
            std::string error;
            const std::string bytes = engine::ReadFile(*file);
            // Decoding the stored file shows that the whole picture was written, not just a
            // readable header.
            EXPECT_TRUE(engine::DecodeImage(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error))
                << error;
        } else {
            EXPECT_EQ(image.Sprite(), "sprites/lotto/win-avatar") << "the default picture stays";
        }
    }
}

TEST(AvatarIcon, PictureSizesAreReadFromTheHeaderAlone) {
    // The sides differ so that swapping width and height would show.
    const std::string png = AvatarTestPng(300, 7);
    const auto bytes = [](const std::string& text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    EXPECT_EQ(AvatarPictureSize(bytes(png)), (std::pair<std::uint32_t, std::uint32_t>{300, 7}));
    // A PNG holds its width in bytes 16 to 19 and its height in 20 to 23, so 20 bytes end just
    // before the height.
    EXPECT_EQ(AvatarPictureSize(bytes(png.substr(0, 20))), std::nullopt);
    // A JPEG's size is in its first frame header, after any other segments.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x02\x58\x03\x20", 17);
    // The four-byte segment after FF E0 has to be skipped. The frame then stores height first: 02
    // 58 is 600 and 03 20 is 800. The explicit length 17 is needed because the text contains zero
    // bytes.
    EXPECT_EQ(AvatarPictureSize(bytes(jpeg)), (std::pair<std::uint32_t, std::uint32_t>{800, 600}));
    // Twelve bytes stop right after the frame's length field, before its size.
    EXPECT_EQ(AvatarPictureSize(bytes(jpeg.substr(0, 12))), std::nullopt);
    EXPECT_EQ(AvatarPictureSize(bytes("GIF89a.........")), std::nullopt);
}

}  // namespace
}  // namespace lumbra
