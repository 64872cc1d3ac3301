#pragma once

#include <string>

namespace engine {

// A random (version 4) UUID in canonical form: 36 lower-case characters, 8-4-4-4-12 with hyphens.
// The 122 random bits come from the operating system's random source; throws std::runtime_error
// only if that source fails.
std::string NewUuidV4();

}  // namespace engine
