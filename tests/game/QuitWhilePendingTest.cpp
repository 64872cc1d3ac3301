#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/storage/TempFolder.h"
#include "game/boot/GameProgram.h"

namespace lumbra {
namespace {

using engine::testing::TempFolder;

// A service that takes connections and never answers: the kernel completes each handshake in the
// listen backlog, so the game's requests stay in flight for as long as the test likes.
class SilentService {
  public:
    SilentService() : mSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mSocket < 0 || ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(mSocket, 64) != 0 ||
            ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the silent listener could not start");
        }
        mPort = ntohs(address.sin_port);
    }
    ~SilentService() { ::close(mSocket); }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

  private:
    int mSocket;
    int mPort = 0;
};

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The player quits while the service has not answered the start-up's first request: the game
// ends cleanly, and tearing down its session resumes nothing (no "shut down" failures logged
// into a half-destroyed game, no crash).
TEST(QuitWhilePending, TheGameEndsCleanlyWhileTheServiceHasNotAnswered) {
    SilentService service;
    TempFolder folder;
    GameCommandLine line = ParseGameCommandLine({"--headless", "--realtime", "--quit-after", "1"});
    line.dataDir = folder.Path().string();
    line.assetsDir = std::string(LUMBRA_SOURCE_DIR) + "/assets";
    line.serviceUrl = service.Url();

    engine::ScopedLogCapture log;
    std::optional<engine::ProcessContext> context(std::in_place);
    EXPECT_EQ(RunGame(line), 0);
    context.reset();
    for (const auto& entry : log.Lines()) {
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
    }
}

TEST(QuitWhilePending, TheProgramExitsWithZeroAndSaysNothingWrong) {
    SilentService service;
    TempFolder folder;
    const auto err = folder / "stderr.txt";
    const std::string command =
        std::string(LUMBRA_BINARY_DIR) + "/src/app/lumbra --headless --realtime --quit-after 1 --data-dir " +
        (folder / "data").string() + " --service-url " + service.Url() + " 2>" + err.string() + " >/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by a signal: " << Slurp(err);
    EXPECT_EQ(WEXITSTATUS(raw), 0) << Slurp(err);
    const std::string said = Slurp(err);
    EXPECT_EQ(said.find("[Error]"), std::string::npos) << said;
    EXPECT_EQ(said.find("terminate"), std::string::npos) << said;
}

}  // namespace
}  // namespace lumbra
