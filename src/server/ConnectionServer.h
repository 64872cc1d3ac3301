#pragma once

#include "server/GuardedStream.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace lumbra::server {

struct ConnectionLimits {
    // The request line and headers of one request.
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxHeaderLines = 100;
    size_t maxConnectionsPerClient = 8;
    size_t maxConnections = 256;
    size_t workerThreads = 16;
    size_t maxRequestsPerConnection = 100;
    // From a request's first byte to the end of its headers.
    std::chrono::milliseconds headerTimeout{2000};
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds idleTimeout{5000};
    GuardedStream::Limits request;
};

// Accepts connections and gives a request to a worker only once its whole header block has
// arrived, within its size and time limits; until then, and between the requests of a kept-alive
// connection, a connection costs a descriptor and a small buffer on one polling thread, not a
// worker. So slow or idle clients cannot take the workers that signed requests need, and one
// client address can hold only its share of the connections. Range headers are dropped before
// parsing: every reply is sent whole.
class ConnectionServer {
  public:
    // Parses and answers one request from the stream; false when the connection cannot go on.
    using Serve = std::function<bool(httplib::Stream& stream, bool closeConnection, bool& connectionClosed)>;

    ConnectionServer(ConnectionLimits limits, Serve serve);
    // Stops the server if it is running.
    ~ConnectionServer();
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    // Binds host:port (0 picks a free port), starts the threads and returns the port; throws
    // ServiceError when the port cannot be bound.
    int Start(const std::string& host, int port);
    // Ends every connection, waiting for requests being handled.
    void Stop();
    bool Running() const;
    size_t OpenConnections() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace lumbra::server
