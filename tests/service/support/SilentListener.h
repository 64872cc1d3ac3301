#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace QuorexCloud {

// A loopback port that takes connections (the kernel completes them into the backlog) and never
// reads or answers: a service that accepts but never replies.
class SilentListener {
  public:
    SilentListener() : mFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (mFd < 0 || ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(mFd, 16) != 0 ||
            ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (mFd >= 0) {
                ::close(mFd);
            }
            throw std::runtime_error("cannot listen on the loopback");
        }
        mPort = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(mFd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

  private:
    int mFd;
    int mPort = 0;
};

}  // namespace QuorexCloud
