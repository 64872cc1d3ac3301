/*
 * Feeds one request to the HTTP parser from bytes already buffered and then from a non-blocking
 * socket. The parser pulls through read, which refills the buffer by Fill, and replies through
 * write, which sends by SendAll; both wait in poll against a deadline. Overrunning the size or the
 * time goes through Refuse, which sends the answer directly. From then on mRefusal makes read fail
 * and write swallow its data, while mBroken marks a socket that can no longer be used.
 */
#include "server/GuardedStream.h"

#include "server/SocketEndpoint.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lumbra::server {
namespace {

constexpr size_t kStreamChunk = 16 * 1024;

// A deadline already passed gives 0, so poll just checks the socket; a negative timeout would make
// it wait forever.
int MillisecondsUntil(GuardedStream::Clock::time_point until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - GuardedStream::Clock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, 60'000));
}

}  // namespace

// The limit includes the header block because the parser reads that through read as well: a
// 300-byte block with 1000 body bytes allowed gives 1300. The body deadline runs from construction
// and is not renewed by progress.
GuardedStream::GuardedStream(int fd, std::string buffered, size_t headerEnd, const Limits& limits,
                             std::string remoteAddress, int remotePort)
    : mFd(fd),
      mBuffer(std::move(buffered)),
      mReadLimit(headerEnd + limits.bodyWireBytes),
      mBodyDeadline(Clock::now() + limits.bodyTimeout),
      mWriteTimeout(limits.writeTimeout),
      mRemoteAddress(std::move(remoteAddress)),
      mRemotePort(remotePort) {}

bool GuardedStream::WaitFor(short events, Clock::time_point until) const {
    for (;;) {
        pollfd entry{mFd, events, 0};
        const int ready = ::poll(&entry, 1, MillisecondsUntil(until));
        if (ready > 0) {
            // An error or hang-up also counts as ready here; the recv or send that follows reports
            // it.
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool GuardedStream::is_readable() const {
    return mPosition < mBuffer.size() || WaitFor(POLLIN, mBodyDeadline);
}

bool GuardedStream::is_writable() const {
    return !mBroken && WaitFor(POLLOUT, Clock::now() + mWriteTimeout);
}

// Called only once the buffer is used up, so clearing it loses nothing. At the end of the stream
// it answers true with an empty buffer, which read turns into 0.
bool GuardedStream::Fill() {
    mBuffer.clear();
    mPosition = 0;
    for (;;) {
        mBuffer.resize(kStreamChunk);
        const ssize_t count = ::recv(mFd, mBuffer.data(), mBuffer.size(), 0);
        if (count >= 0) {
            mBuffer.resize(static_cast<size_t>(count));
            return true;
        }
        mBuffer.clear();
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            mBroken = true;
            return false;
        }
        if (!WaitFor(POLLIN, mBodyDeadline)) {
            Refuse(Refusal::BodyTimedOut, "408 Request Timeout");
            return false;
        }
    }
}

ssize_t GuardedStream::read(char* ptr, size_t size) {
    if (mRefusal != Refusal::None || mBroken) {
        return -1;
    }
    if (mDelivered >= mReadLimit) {
        Refuse(Refusal::BodyTooLarge, "413 Payload Too Large");
        return -1;
    }
    if (mPosition == mBuffer.size()) {
        if (!Fill()) {
            return -1;
        }
        if (mBuffer.empty()) {
            return 0;
        }
    }
    // With a limit of 1300, 1200 delivered and 500 buffered, a read of 400 gets 100; the next read
    // is refused.
    const size_t count = std::min({size, mBuffer.size() - mPosition, mReadLimit - mDelivered});
    std::memcpy(ptr, mBuffer.data() + mPosition, count);
    mPosition += count;
    mDelivered += count;
    return static_cast<ssize_t>(count);
}

bool GuardedStream::SendAll(const char* ptr, size_t size, Clock::time_point until) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t count = ::send(mFd, ptr + sent, size - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // The deadline covers the whole write, so a client that takes a few bytes at a time cannot
        // extend it.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, until)) {
            continue;
        }
        mBroken = true;
        return false;
    }
    return true;
}

ssize_t GuardedStream::write(const char* ptr, size_t size) {
    if (mRefusal != Refusal::None) {
        // The client already has the refusal; the parser's own error reply would only follow it.
        return static_cast<ssize_t>(size);
    }
    if (mBroken) {
        return -1;
    }
    const std::string_view data(ptr, size);
    // The parser writes the status line and all headers of a reply in one write; an interim
    // "100 Continue" comes before it.
    if (!mWroteReply && !data.starts_with("HTTP/1.1 1")) {
        mWroteReply = true;
        mReplyCloses = data.find("\r\nConnection: close\r\n") != std::string_view::npos;
    }
    return SendAll(ptr, size, Clock::now() + mWriteTimeout) ? static_cast<ssize_t>(size) : -1;
}

void GuardedStream::Refuse(Refusal refusal, std::string_view statusLine) {
    // This goes through SendAll because write drops its data once a refusal is set.
    mRefusal = refusal;
    const std::string reply =
        "HTTP/1.1 " + std::string(statusLine) + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    SendAll(reply.data(), reply.size(), Clock::now() + mWriteTimeout);
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = mRemoteAddress;
    port = mRemotePort;
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const {
    const SocketEndpoint local = LocalEndpoint(mFd);
    ip = local.ip;
    port = local.port;
}

std::string GuardedStream::TakeUnread() {
    std::string unread = mBuffer.substr(mPosition);
    mBuffer.clear();
    mPosition = 0;
    return unread;
}

}  // namespace lumbra::server
