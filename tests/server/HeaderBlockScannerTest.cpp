/*
 * Drives HeaderBlockScanner over whole and partly received requests to pin down where a header
 * block ends and when it is refused, and RemoveHeader over a finished block. A scanner takes the
 * byte limit, then the line limit, and Scan() is handed the buffer from its start, not just the
 * new bytes.
 */
#include "server/HeaderBlockScanner.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace lumbra::server {
namespace {

using State = HeaderBlockScanner::State;

TEST(HeaderBlockScannerTest, FindsTheEmptyCrlfLineHoweverTheBytesArrive) {
    const std::string request = "GET / HTTP/1.1\r\nHost: a\r\n\r\nBODY";
    // The block is 27 of the 31 bytes, so a cut at 26 falls inside the final CRLF and must still
    // give Incomplete.
    for (size_t split = 0; split <= request.size(); ++split) {
        HeaderBlockScanner scanner(1024, 10);
        const State first = scanner.Scan(std::string_view(request).substr(0, split));
        const State second = scanner.Scan(request);
        EXPECT_EQ(second, State::Complete) << split;
        EXPECT_EQ(scanner.End(), request.size() - 4) << split;
        EXPECT_EQ(first, split >= request.size() - 4 ? State::Complete : State::Incomplete) << split;
    }
}

TEST(HeaderBlockScannerTest, RefusesBlocksPastTheirLimits) {
    const std::vector<std::tuple<std::string, State>> cases = {
        // The parser only ends headers at a CRLF empty line; a bare line feed must not end them here.
        {"GET / HTTP/1.1\n\nX: y\r\n", State::Incomplete},
        {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\n\r\n", State::Complete},
        {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n\r\n", State::TooManyLines},
        {"GET /" + std::string(200, 'a'), State::TooLarge},
        {"GET / HTTP/1.1\r\nX: " + std::string(60, 'a') + "\r\n\r\n", State::Complete},
        {"GET / HTTP/1.1\r\nX: " + std::string(100, 'a') + "\r\n\r\n", State::TooLarge},
    };
    for (const auto& [text, expected] : cases) {
        // Four lines hold the request line and three headers; a fourth header is one too many. The
        // 60-letter value makes an 83-byte block, the 100-letter one 123 bytes.
        HeaderBlockScanner scanner(100, 4);
        EXPECT_EQ(scanner.Scan(text), expected) << text;
    }
}

TEST(HeaderBlockScannerTest, RemovesAHeaderInAnyCaseAndKeepsTheRest) {
    std::string text =
        "GET /range: HTTP/1.1\r\nRange: bytes=0-1\r\nHost: a\r\nrAnGe: 2-3\r\nRanges: x\r\n\r\nRange: body";
    const size_t end = text.find("\r\n\r\n") + 4;
    // The request target, the longer name Ranges and the body after end all resemble the header
    // and must survive.
    const size_t newEnd = RemoveHeader(text, end, "Range");
    EXPECT_EQ(text, "GET /range: HTTP/1.1\r\nHost: a\r\nRanges: x\r\n\r\nRange: body");
    EXPECT_EQ(newEnd, text.find("\r\n\r\n") + 4);
}

}  // namespace
}  // namespace lumbra::server
