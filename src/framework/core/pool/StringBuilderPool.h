#pragma once

#include <cstddef>
#include <string>

namespace Vrel {

// One cached string builder per thread, so that formatting a log line does not allocate a fresh
// buffer each time. Aquire moves the cached builder out to the caller: a nested caller on the same
// thread (a log call made while a line is being built) gets a builder of its own instead of
// emptying the outer one.
class StringBuilderPool {
  public:
    static constexpr std::size_t kMaxCachedCapacity = 512;

    static std::string Aquire(std::size_t pCapacity);
    // The text; the builder goes back to the cache.
    static std::string GetString(std::string&& pBuilder);
    static void Release(std::string&& pBuilder);
};

}  // namespace Vrel
