#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumbra::server {

// Finds where a request's line and headers end (the first empty CRLF line, the rule the HTTP parser
// applies), so that a client which never ends them, or sends too many, is turned away before any
// of it is parsed or kept.
class HeaderBlockScanner {
  public:
    enum class State { Incomplete, Complete, TooLarge, TooManyLines };

    HeaderBlockScanner(size_t maxBytes, size_t maxLines) : mMaxBytes(maxBytes), mMaxLines(maxLines) {}

    // Scans the part of text added since the last call; text may only have grown since then.
    State Scan(std::string_view text);
    // Bytes of the block including its empty line; valid once Scan answered Complete.
    size_t End() const { return mEnd; }
    void Reset();

  private:
    size_t mMaxBytes;
    size_t mMaxLines;
    size_t mScanned = 0;
    size_t mLineStart = 0;
    size_t mLines = 0;
    size_t mEnd = 0;
};

// Removes every header of that name (any case) from a complete header block of end bytes at the
// start of text; answers the block's new end.
size_t RemoveHeader(std::string& text, size_t end, std::string_view name);

}  // namespace lumbra::server
