/*
 * Keeps at most one spare string per thread, moving it out on Aquire and back on Release. Being
 * thread_local, it needs no lock.
 */
#include "framework/core/pool/StringBuilderPool.h"

#include <optional>

namespace Vrel {
namespace {
thread_local std::optional<std::string> sCache;
}

std::string StringBuilderPool::Aquire(std::size_t pCapacity) {
    if (sCache && sCache->capacity() > pCapacity) {
        std::string builder = std::move(*sCache);
        sCache.reset();
        builder.clear();
        return builder;
    }
    std::string builder;
    builder.reserve(pCapacity);
    return builder;
}

std::string StringBuilderPool::GetString(std::string&& pBuilder) {
    // Copies rather than moves, so the builder keeps its buffer for the cache.
    std::string text(pBuilder);
    pBuilder.clear();
    Release(std::move(pBuilder));
    return text;
}

void StringBuilderPool::Release(std::string&& pBuilder) {
    // A larger buffer is not cached, and whatever was cached before stays.
    if (pBuilder.capacity() <= kMaxCachedCapacity) {
        pBuilder.clear();
        sCache = std::move(pBuilder);
    }
}

}  // namespace Vrel
