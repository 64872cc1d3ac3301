#pragma once

#include <curl/curl.h>

#include <memory>

namespace engine::curl {

struct MultiDeleter {
    void operator()(CURLM* multi) const noexcept { curl_multi_cleanup(multi); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct StringDeleter {
    void operator()(char* text) const noexcept { curl_free(text); }
};

using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using String = std::unique_ptr<char, StringDeleter>;

// libcurl's process-wide set-up, done once however many clients are made; it is never torn
// down because handles may outlive any one client.
void EnsureGlobalInit();

// Appends to a header list, keeping ownership in the wrapper; false when out of memory.
bool Append(List& list, const char* line);

}  // namespace engine::curl
