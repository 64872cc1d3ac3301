#pragma once

#include <sys/types.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldSubsystem.h"

namespace engine {

class World;

// Why `url` may not be handed to a browser, or empty when it may: only http and https addresses
// with a host, at most 8 KB, in printable ASCII (anything else percent-encoded), so that nothing
// but a web page can be opened and no argument of the opening program can be smuggled in.
std::string UrlRefusal(std::string_view url);

// What hands a checked address to the system's browser.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False, with `error` saying why, when the address could not be handed over.
    virtual bool Open(const std::string& url, std::string& error) = 0;
    // Collects what has ended of earlier openings; called at the start of a frame.
    virtual void Reap() {}
};

// The desktop's opener: a fixed program (xdg-open) started with the address as its one argument
// through posix_spawn, never a shell. The program's runs are collected as they end; one that
// outlives the game (a browser that keeps its opener) is left running.
class ProgramUrlOpener : public UrlOpener {
  public:
    static constexpr const char* kXdgOpen = "/usr/bin/xdg-open";
    static constexpr std::size_t kMaxRunning = 8;

    explicit ProgramUrlOpener(std::string program = kXdgOpen) : mProgram(std::move(program)) {}
    ~ProgramUrlOpener() override;

    bool Open(const std::string& url, std::string& error) override;
    void Reap() override;
    std::size_t Running() const { return mRunning.size(); }

  private:
    std::string mProgram;
    std::vector<pid_t> mRunning;
};

// Opening a web address in the system's browser (OpenUrl), per world. Headless (no opener set)
// the requests are recorded instead, for tests to read; a window backend sets the desktop's opener.
class UrlLauncher : public WorldSubsystem {
  public:
    struct Result {
        bool opened = false;
        std::string error;  // why not, when not
    };

    explicit UrlLauncher(World& world);

    void SetOpener(std::unique_ptr<UrlOpener> opener) { mOpener = std::move(opener); }
    // A refused or failed address is logged with the reason and opens nothing.
    Result OpenUrl(std::string_view url);
    // The addresses handed over while headless, oldest first.
    const std::vector<std::string>& Recorded() const { return mRecorded; }

    void PreUpdate() override;

  private:
    std::unique_ptr<UrlOpener> mOpener;
    std::vector<std::string> mRecorded;
};

}  // namespace engine
