#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lumbra::server::test {

// A client socket that writes exactly the bytes a test gives it, from a chosen loopback source
// address, so that tests can act as a hostile client and as many clients from one machine.
class RawConnection {
  public:
    RawConnection(int port, const std::string& sourceAddress = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return mFd >= 0; }
    // Sends until all is sent, the service answers or closes, or the time is up; the bytes sent.
    size_t Send(std::string_view bytes, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // What the service sends until it closes the connection or the time is up.
    std::string Reply(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once the service has closed the connection, waiting up to the time-out.
    bool ClosedByService(std::chrono::milliseconds timeout);

  private:
    int mFd = -1;
    std::string mReceived;
    bool mEnded = false;

    bool ReceiveSome(int timeoutMs);
};

// The HTTP status of a raw reply, 0 when there is none.
int StatusOf(const std::string& reply);

}  // namespace lumbra::server::test
