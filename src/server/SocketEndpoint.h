#pragma once

#include <string>

namespace lumbra::server {

struct SocketEndpoint {
    std::string ip;
    int port = 0;
};

// The address at either end of a connected socket; an empty ip when it cannot be had.
SocketEndpoint PeerEndpoint(int fd);
SocketEndpoint LocalEndpoint(int fd);

}  // namespace lumbra::server
