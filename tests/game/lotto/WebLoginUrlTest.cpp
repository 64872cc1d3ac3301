/*
 * Checks the web login address built from a base and four values, comparing the complete string.
 */
#include <gtest/gtest.h>

#include "game/lotto/WebLoginUrl.h"

namespace lumbra {
namespace {

TEST(WebLoginUrl, EveryValueIsEscapedSoNoneCanAddAParameter) {
    struct Case {
        const char* appId;
        const char* accountId;
        const char* deviceId;
        const char* deepLink;
        const char* expected;
    };
    // In the second row "a&accountId=evil" becomes "a%26accountId%3Devil", so it remains one appId
    // value. A space turns into %20, and the accented letter is escaped byte by byte as %C3%A9.
    // Empty values keep their parameter names.
    const Case cases[] = {
        {"app1", "42", "dev-1", "lumbra://login",
         "https://example.com/"
         "login?appId=app1&accountId=42&deviceId=dev-1&platform=Android&url=lumbra%3A%2F%2Flogin"},
        {"a&accountId=evil", "4 2", "d#frag", "lumbra://login?x=1&y=2",
         "https://example.com/"
         "login?appId=a%26accountId%3Devil&accountId=4%202&deviceId=d%23frag&platform=Android"
         "&url=lumbra%3A%2F%2Flogin%3Fx%3D1%26y%3D2"},
        {"", "", "", "", "https://example.com/login?appId=&accountId=&deviceId=&platform=Android&url="},
        {"\xC3\xA9", "1", "2", "x",
         "https://example.com/login?appId=%C3%A9&accountId=1&deviceId=2&platform=Android&url=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appId);
        EXPECT_EQ(WebLoginUrl("https://example.com/login", c.appId, c.accountId, c.deviceId, c.deepLink),
                  c.expected);
    }
    // Without a base address the result is empty, whatever the other values are.
    EXPECT_EQ(WebLoginUrl("", "a", "b", "c", "d"), "");
}

}  // namespace
}  // namespace lumbra
