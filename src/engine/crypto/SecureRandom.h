#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Fills `bytes` straight from the kernel's random source (getrandom): fit for secrets and tokens.
// Throws std::runtime_error when the kernel refuses.
void FillSecureRandom(std::uint8_t* bytes, std::size_t size);

}  // namespace engine
