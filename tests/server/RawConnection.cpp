/*
 * Speaks to the service over a plain TCP socket, so a test can send any bytes at any pace and see
 * when the service answers or hangs up. Send() and Reply() both collect input through
 * ReceiveSome(), which appends to mReceived and sets mEnded once the connection is over.
 */
#include "server/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace lumbra::server::test {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    // Never negative, because poll() takes a negative timeout as waiting without end.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& sourceAddress) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    // The source port stays 0, so the system picks a free one; binding fixes just the address the
    // service sees as the client.
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof(source)) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    // Set only after connect() succeeded, so the destructor does not close a failed socket a
    // second time.
    mFd = fd;
}

RawConnection::~RawConnection() {
    if (mFd >= 0) {
        ::close(mFd);
    }
}

// Waits up to timeoutMs for input, then drains what is there without blocking. Returns whether
// bytes arrived, which can be true even when the connection ended in the same call.
bool RawConnection::ReceiveSome(int timeoutMs) {
    pollfd entry{mFd, POLLIN, 0};
    if (mEnded || ::poll(&entry, 1, timeoutMs) <= 0) {
        return false;
    }
    bool received = false;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t count = ::recv(mFd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (count > 0) {
            mReceived.append(buffer, static_cast<size_t>(count));
            received = true;
            continue;
        }
        // EAGAIN just means that the socket is drained. A count of 0 is the peer's close and is
        // tested first, as errno says nothing then.
        if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
            mEnded = true;
        }
        return received;
    }
}

// Stops at the first reply byte or at a close, so the result tells how much was sent before the
// service reacted. It counts bytes given to the kernel, not bytes the service has read. Once a
// reply has been received, later calls send nothing.
size_t RawConnection::Send(std::string_view bytes, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    size_t sent = 0;
    while (mFd >= 0 && sent < bytes.size() && !mEnded && mReceived.empty()) {
        pollfd entry{mFd, POLLIN | POLLOUT, 0};
        if (::poll(&entry, 1, MillisecondsLeft(until)) <= 0) {
            break;
        }
        if ((entry.revents & POLLIN) != 0) {
            ReceiveSome(0);
            continue;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would kill the test program.
        const ssize_t count =
            ::send(mFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            break;
        }
        sent += count > 0 ? static_cast<size_t>(count) : 0;
    }
    return sent;
}

// Waits for the connection to end, not for a complete response, so a connection kept open uses up
// the whole timeout. Returns everything received so far and reads at least once even with a
// timeout of zero.
std::string RawConnection::Reply(std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    do {
        ReceiveSome(MillisecondsLeft(until));
    } while (mFd >= 0 && !mEnded && MillisecondsLeft(until) > 0);
    return mReceived;
}

bool RawConnection::ClosedByService(std::chrono::milliseconds timeout) {
    Reply(timeout);
    return mEnded;
}

int StatusOf(const std::string& reply) {
    // The prefix is 9 characters long and the code fills positions 9 to 11, hence the minimum of
    // 12: "HTTP/1.1 200 OK" gives 200, and an empty reply gives 0.
    if (!reply.starts_with("HTTP/1.1 ") || reply.size() < 12) {
        return 0;
    }
    return std::stoi(reply.substr(9, 3));
}

}  // namespace lumbra::server::test
