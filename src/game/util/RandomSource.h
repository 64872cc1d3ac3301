#pragma once

#include <cstdint>
#include <random>

namespace lumbra {

// The game's source of uniform whole numbers. Seeded from the command line for a reproducible run,
// otherwise from the operating system.
class RandomSource {
  public:
    RandomSource() : mEngine(std::random_device{}()) {}
    explicit RandomSource(std::uint64_t seed) : mEngine(seed) {}

    // A whole number from minInclusive to maxInclusive.
    int Range(int minInclusive, int maxInclusive) {
        return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(mEngine);
    }

  private:
    std::mt19937_64 mEngine;
};

}  // namespace lumbra
