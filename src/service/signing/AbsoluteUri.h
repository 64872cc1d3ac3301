#pragma once

#include <string>
#include <string_view>

namespace QuorexCloud {

// The parts of an absolute http(s) URL that request signing reads. The path comes out
// percent-escaped the way a URI parser hands it over (characters that may not stand in a path,
// such as a blank or a non-ASCII byte, become %XX; existing escapes are kept); the query is
// the raw text after "?" without the fragment, untouched.
struct AbsoluteUri {
    std::string Scheme;  // lower case
    std::string Host;    // lower case, without the port
    std::string AbsolutePath;
    std::string Query;

    // Throws std::invalid_argument naming the URL when it is not an absolute http(s) URL.
    static AbsoluteUri Parse(std::string_view url);
};

}  // namespace QuorexCloud
