/*
 * Joins the page address and its query in one expression. The page itself goes in unescaped and is
 * followed by "?", so it must not already carry a query.
 */
#include "game/lotto/WebLoginUrl.h"

#include "service/session/QueryEncoding.h"

namespace lumbra {

std::string WebLoginUrl(const std::string& page, const std::string& appId, const std::string& accountId,
                        const std::string& deviceId, const std::string& deepLink) {
    // Without this check the result would be a bare query starting with "?appId=".
    if (page.empty()) {
        return {};
    }
    using QuorexCloud::EscapeQueryValue;
    return page + "?appId=" + EscapeQueryValue(appId) + "&accountId=" + EscapeQueryValue(accountId) +
           "&deviceId=" + EscapeQueryValue(deviceId) + "&platform=Android&url=" + EscapeQueryValue(deepLink);
}

}  // namespace lumbra
