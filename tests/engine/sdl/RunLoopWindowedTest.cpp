#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdl/SdlApp.h"

namespace engine {
namespace {

bool LoopRunRequested() {
    const char* flag = std::getenv("LUMBRA_WINDOWED");
    return flag && std::string(flag) == "1";
}

WindowOptions SmallWindow() {
    WindowOptions options;
    options.width = 200;
    options.height = 300;
    options.hidden = true;
    return options;
}

// What a pipe holds once its writer is done with it (up to 64 bytes).
std::string Drain(int fd) {
    std::string text;
    char buffer[64];
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 0) > 0) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        text.assign(buffer, static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    }
    return text;
}

// A quit (the window closed, or the SIGTERM SDL turns into one) ends the loop before another
// frame and without waiting out a frame's time: the behaviours were told when it arrived.
TEST(RunLoopWindowed, AQuitEndsTheLoopWithoutAnotherFrame) {
    if (!LoopRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry engine_windowed_tests";
    }
    World world;
    SdlApp app(world, SmallWindow());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(app.Run({}), 0);
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(app.Frames(), 0);
}

// The launcher's descriptor gets one "ready" line once a frame is on screen, and the log says
// which renderer draws.
TEST(RunLoopWindowed, TheFirstShownFrameIsAnnouncedOnTheReadyDescriptor) {
    if (!LoopRunRequested()) {
        GTEST_SKIP() << "windowed: runs under xvfb-run as the ctest entry engine_windowed_tests";
    }
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ScopedLogCapture log;
    {
        World world;
        SdlApp app(world, SmallWindow());
        WindowRunOptions run;
        run.readyFd = ends[1];
        run.quitAfter = 0.2;
        EXPECT_EQ(app.Run(run), 0);
        EXPECT_GT(app.Frames(), 1);
    }
    ::close(ends[1]);
    EXPECT_EQ(Drain(ends[0]), "ready\n");
    ::close(ends[0]);
    EXPECT_TRUE(log.Contains("renderer: ")) << "the renderer in use is logged";
}

}  // namespace
}  // namespace engine
