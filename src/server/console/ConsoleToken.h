#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumbra::server {

// A fresh operator token (64 hex digits from the kernel's random source), written owner-only
// (0600) to `file`, replacing the one an earlier start left there. Throws engine::FileError naming
// the file when it cannot be written.
std::string IssueConsoleToken(const std::filesystem::path& file);

// Constant-time: the time taken depends neither on where the two differ nor on the offered length.
bool ConsoleTokenMatches(std::string_view expected, std::string_view offered);

}  // namespace lumbra::server
