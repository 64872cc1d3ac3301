/*
 * Turns the address of either end of a socket into text and a port number, for IPv4 and IPv6.
 */
#include "server/SocketEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace lumbra::server {
namespace {

// Another address family leaves the ip empty and the port 0, the same answer as a failed lookup.
// The buffer has the IPv6 length, which also holds any IPv4 text.
SocketEndpoint Describe(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    SocketEndpoint endpoint;
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        // Ports are stored in network byte order and must be converted.
        endpoint.port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        endpoint.port = ntohs(v6->sin6_port);
    }
    endpoint.ip = text;
    return endpoint;
}

}  // namespace

SocketEndpoint PeerEndpoint(int fd) {
    // sockaddr_storage is large enough for either family, which is not known before the call.
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? Describe(address)
                                                                                  : SocketEndpoint{};
}

SocketEndpoint LocalEndpoint(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    return ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? Describe(address)
                                                                                  : SocketEndpoint{};
}

}  // namespace lumbra::server
