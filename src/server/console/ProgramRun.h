#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lumbra::server {

struct ProgramOutcome {
    bool started = false;
    bool timedOut = false;
    bool tooLong = false;  // the output passed the limit; the program was stopped
    int exitStatus = -1;   // when it exited by itself
    std::string output;    // standard output and standard error, interleaved
    std::string failure;   // why it could not start
};

// Runs `program` with exactly these arguments (posix_spawn, no shell, so no argument is ever
// interpreted), its standard input empty, and collects what it writes. A run past `timeout` or
// whose output passes `maxOutputBytes` is killed and reaped before this returns.
ProgramOutcome RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                          std::chrono::milliseconds timeout, std::size_t maxOutputBytes);

}  // namespace lumbra::server
