#include "engine/web/CurlHandles.h"

#include <mutex>
#include <stdexcept>

namespace engine::curl {

void EnsureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

bool Append(List& list, const char* line) {
    curl_slist* grown = curl_slist_append(list.get(), line);
    if (grown == nullptr) {
        return false;
    }
    // On success the old head stays the head unless the list was empty.
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace engine::curl
