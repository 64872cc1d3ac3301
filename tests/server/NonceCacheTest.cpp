/*
 * Checks two parts of request signing: the cache that refuses a nonce seen before, and the rules
 * that bring query, path, host and whitespace into one canonical form.
 */
#include "server/CanonicalRequest.h"
#include "server/NonceCache.h"

#include <gtest/gtest.h>

namespace lumbra::server {
namespace {

TEST(NonceCacheTest, ANonceIsRefusedUntilItExpiresAndExpiredOnesFreeRoom) {
    // Room for two nonces. Remember() takes the nonce, the current time and the expiry time.
    NonceCache cache(2);
    EXPECT_EQ(cache.Remember("a", 1000, 2000), NonceCache::Outcome::Accepted);
    EXPECT_EQ(cache.Remember("a", 1999, 3000), NonceCache::Outcome::Replayed);
    EXPECT_EQ(cache.Remember("b", 1500, 5000), NonceCache::Outcome::Accepted);
    // At 1500 both "a" and "b" are still live, so a new nonce is turned away rather than pushing
    // one of them out.
    EXPECT_EQ(cache.Remember("c", 1500, 5000), NonceCache::Outcome::Full);
    // At 2001 "a" has expired: it may be used again and no longer takes room.
    EXPECT_EQ(cache.Remember("c", 2001, 5000), NonceCache::Outcome::Accepted);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Remember("b", 4000, 9000), NonceCache::Outcome::Replayed);
}

TEST(CanonicalRequestTest, QueryPathHostAndWhitespaceRules) {
    // Pairs are sorted by byte value, so Z comes before a. A key without a value gains an equals
    // sign, and a value ends at a second one.
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"", ""},         {"b=2&a=1", "a=1&b=2"}, {"a", "a="},
        {"a=1=2", "a=1"}, {"Z=1&a=2", "Z=1&a=2"}, {"q=%5B%22x%22%5D", "q=%5B%22x%22%5D"},
    };
    for (const auto& [raw, canonical] : queries) {
        EXPECT_EQ(std::get<std::string>(CanonicalQuery(raw)), canonical) << raw;
    }
    // A repeated key gives an error, not a choice between its values.
    EXPECT_TRUE(std::holds_alternative<CanonicalRequestError>(CanonicalQuery("a=1&b=2&a=3")));

    EXPECT_EQ(CanonicalPath(""), "/");
    EXPECT_EQ(CanonicalPath("/logEvent/logEvent"), "/logEvent/logEvent");
    // The percent sign is itself encoded, so %20 becomes %2520.
    EXPECT_EQ(CanonicalPath("/a%20b"), "/a%2520b");
    EXPECT_EQ(CanonicalPath("/x y:~"), "/x%20y:~");

    EXPECT_EQ(HostWithoutPort("127.0.0.1:8080"), "127.0.0.1");
    EXPECT_EQ(HostWithoutPort("example.com"), "example.com");
    // The colons inside the brackets belong to the IPv6 address; just the one after them starts
    // the port.
    EXPECT_EQ(HostWithoutPort("[::1]:443"), "[::1]");

    EXPECT_EQ(FoldWhitespace("  a \t\n b  c "), "a b c");
    EXPECT_EQ(FoldWhitespace(""), "");
}

}  // namespace
}  // namespace lumbra::server
