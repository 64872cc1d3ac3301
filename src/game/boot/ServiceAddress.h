#pragma once

#include <string>
#include <string_view>

namespace lumbra {

// A service base address as given on the command line or in the settings, checked: on success
// `url` is the address with the trailing "/" every endpoint path is appended to; otherwise
// `error` says in one line what is wrong with it.
struct ServiceAddress {
    std::string url;
    std::string error;
};

// Accepts http:// and https:// addresses with a host (and optionally a port and a path), that
// the game's web client may fetch (plain http only to this machine). Refuses other schemes,
// text that is no address, a missing host, a bad port, user names or passwords, a query or a
// fragment, and blanks or control characters.
ServiceAddress CheckServiceAddress(std::string_view text);

}  // namespace lumbra
