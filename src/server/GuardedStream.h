#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <string_view>

namespace lumbra::server {

// One request's view of a client socket for the HTTP parser: it starts with the request's header
// block (already read and checked), lets the parser read at most a bounded number of body bytes
// within a time limit, and answers the client itself when either is overrun, so that nothing the
// parser does for an unsigned client can hold memory or a worker without bound.
class GuardedStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        // Bytes the parser may read after the header block, framing of a chunked body included.
        size_t bodyWireBytes = 0;
        std::chrono::milliseconds bodyTimeout{0};
        // For each write of the reply.
        std::chrono::milliseconds writeTimeout{0};
    };

    enum class Refusal { None, BodyTooLarge, BodyTimedOut };

    // fd must be non-blocking and outlive the stream; buffered starts with the header block of
    // headerEnd bytes and may hold more of the request after it.
    GuardedStream(int fd, std::string buffered, size_t headerEnd, const Limits& limits,
                  std::string remoteAddress, int remotePort);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return mFd; }

    // After a refusal the client has had its answer and the connection must end.
    Refusal Refused() const { return mRefusal; }
    bool Broken() const { return mBroken; }
    // The reply carried "Connection: close" (the parser's, or one a handler set).
    bool ReplyClosesConnection() const { return mReplyCloses; }
    // What the client sent after this request (a pipelined next request).
    std::string TakeUnread();

  private:
    bool WaitFor(short events, Clock::time_point until) const;
    bool Fill();
    void Refuse(Refusal refusal, std::string_view statusLine);
    bool SendAll(const char* ptr, size_t size, Clock::time_point until);

    int mFd;
    std::string mBuffer;
    size_t mPosition = 0;
    size_t mDelivered = 0;
    size_t mReadLimit;
    Clock::time_point mBodyDeadline;
    std::chrono::milliseconds mWriteTimeout;
    std::string mRemoteAddress;
    int mRemotePort;
    Refusal mRefusal = Refusal::None;
    bool mBroken = false;
    bool mWroteReply = false;
    bool mReplyCloses = false;
};

}  // namespace lumbra::server
