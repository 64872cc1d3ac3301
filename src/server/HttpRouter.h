#pragma once

#include <httplib.h>

namespace lumbra::server {

// The HTTP parser and route table of cpp-httplib, fed one request at a time from a stream the
// service guards itself, instead of from the library's own accept loop, which has no bound on
// connections, header size or the wait for a slow client.
class HttpRouter : public httplib::Server {
  public:
    bool Serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return process_request(stream, closeConnection, connectionClosed, nullptr);
    }
};

}  // namespace lumbra::server
