/*
 * Searches a growing buffer for the end of a request's header block and edits a complete block in
 * place. Scan keeps its position between calls, so bytes already seen are not read again, and
 * Reset must come before the next block.
 */
#include "server/HeaderBlockScanner.h"

#include <algorithm>
#include <cctype>

namespace lumbra::server {

HeaderBlockScanner::State HeaderBlockScanner::Scan(std::string_view text) {
    if (mEnd > 0) {
        return State::Complete;
    }
    const size_t limit = std::min(text.size(), mMaxBytes);
    for (; mScanned < limit; ++mScanned) {
        if (text[mScanned] != '\n') {
            continue;
        }
        // In "A\r\n\r\n" the second line starts at 3 and its newline is at 4, with '\r' at 3, so
        // the line is empty and the block ends at 5.
        const bool empty = mScanned == mLineStart + 1 && text[mLineStart] == '\r';
        mLineStart = mScanned + 1;
        if (empty) {
            mEnd = mLineStart;
            mScanned = mLineStart;
            return State::Complete;
        }
        if (++mLines > mMaxLines) {
            return State::TooManyLines;
        }
    }
    return text.size() >= mMaxBytes ? State::TooLarge : State::Incomplete;
}

void HeaderBlockScanner::Reset() {
    mScanned = 0;
    mLineStart = 0;
    mLines = 0;
    mEnd = 0;
}

size_t RemoveHeader(std::string& text, size_t end, std::string_view name) {
    const auto matches = [name](std::string_view line) {
        if (line.size() <= name.size() || line[name.size()] != ':') {
            return false;
        }
        return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    // The first line is the request line, never a header.
    size_t start = text.find('\n');
    while (start != std::string::npos && start + 1 < end) {
        const size_t lineStart = start + 1;
        const size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos || lineEnd >= end) {
            break;
        }
        if (matches(std::string_view(text).substr(lineStart, lineEnd - lineStart))) {
            text.erase(lineStart, lineEnd + 1 - lineStart);
            // The end moves back by the bytes removed, and the search resumes at the newline
            // before them, so a repeat of the header directly after is found too.
            end -= lineEnd + 1 - lineStart;
            start = lineStart - 1;
        } else {
            start = lineEnd;
        }
    }
    return end;
}

}  // namespace lumbra::server
