/*
 * Compares the percent-encoding of query values with a table of raw and expected texts.
 */
#include <gtest/gtest.h>

#include "service/session/QueryEncoding.h"

namespace QuorexCloud {
namespace {

// Encoding works on bytes: the two UTF-8 bytes C3 A9 give two escapes. A space becomes %20, not a
// plus sign.
TEST(QueryEncoding, OutsideTextCannotAddParametersAndUnreservedTextIsUnchanged) {
    const struct {
        const char* raw;
        const char* escaped;
    } cases[] = {
        {"acc-123_x.y~Z", "acc-123_x.y~Z"},
        {"a&admin=1", "a%26admin%3D1"},
        {"x y+z", "x%20y%2Bz"},
        {"../?#%", "..%2F%3F%23%25"},
        {R"([{"Name":"g"}])", "%5B%7B%22Name%22%3A%22g%22%7D%5D"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeQueryValue(c.raw), c.escaped) << c.raw;
    }
}

}  // namespace
}  // namespace QuorexCloud
