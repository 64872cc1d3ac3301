/*
 * Accepts TCP connections and runs their requests on a fixed set of worker threads, while one
 * polling thread holds the connections that are waiting. The polling thread reads until the header
 * block is complete and then queues the connection; a worker serves it and hands it back through a
 * list, with a byte on a pipe to wake the poll. Each connection has one owner at a time, so its
 * fields need no lock; the mutex guards the places where it changes hands. A connection being
 * closed goes through a short draining phase. Stop ends the threads first and then disposes of
 * what is left in the queues.
 */
#include "server/ConnectionServer.h"

#include "server/ClientAdmission.h"
#include "server/HeaderBlockScanner.h"
#include "server/ServiceSettings.h"
#include "server/SocketEndpoint.h"
#include "server/UniqueFd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace lumbra::server {
namespace {

using Clock = std::chrono::steady_clock;

// How long a closing connection may still send before it is cut: long enough for the client to
// read the last reply instead of losing it to a reset, short enough to cost nothing.
constexpr std::chrono::milliseconds kLinger{250};
constexpr size_t kReceiveChunk = 4096;
// Caps one Receive call at 16 * 4096 = 65536 bytes.
constexpr size_t kReceiveRounds = 16;
constexpr int kFollowUpWaitMs = 2;

struct Connection {
    UniqueFd fd;
    SocketEndpoint peer;
    // Bytes received but not yet served. They move into the stream during a request, and the
    // unread rest comes back afterwards.
    std::string buffer;
    // Belongs to the request at the front of the buffer, so it has to be reset when the next one
    // takes its place.
    HeaderBlockScanner scanner;
    // Its meaning follows the phase: the idle limit while the buffer is empty, the header limit
    // once a request has begun, the linger limit while draining.
    Clock::time_point deadline;
    bool draining = false;
    size_t served = 0;
};

// The polling thread calls this, so it must not block: a full send buffer loses the reply.
// MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE, which would end the
// process.
void SendBestEffort(int fd, std::string_view statusLine) {
    const std::string reply =
        "HTTP/1.1 " + std::string(statusLine) + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    [[maybe_unused]] const ssize_t ignored =
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The host has to be a numeric address, because AI_NUMERICHOST rules out name lookups. The first
// address that can be bound and listened on wins; if none can, the result is an invalid
// descriptor.
UniqueFd Listen(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    UniqueFd listener;
    for (addrinfo* entry = found; entry != nullptr && !listener.Valid(); entry = entry->ai_next) {
        UniqueFd candidate(::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    entry->ai_protocol));
        const int yes = 1;
        if (candidate.Valid() &&
            ::setsockopt(candidate.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) == 0 &&
            ::bind(candidate.Get(), entry->ai_addr, entry->ai_addrlen) == 0 &&
            ::listen(candidate.Get(), SOMAXCONN) == 0) {
            listener = std::move(candidate);
        }
    }
    ::freeaddrinfo(found);
    return listener;
}

// The cast drops fractions, so one is added: with 0.4 ms left poll waits 1 ms instead of spinning
// on 0, and 12.7 ms becomes 13. A time already past gives 0, and one second is the ceiling.
int MillisecondsUntil(Clock::time_point until, Clock::time_point now) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::clamp<int64_t>(left + 1, 0, 1000));
}

}  // namespace

// A connection lives in exactly one place: the polling thread's pending list, readyQueue, a
// worker's hands, or returned. It moves along as a unique_ptr, and its admission slot is held
// until Dispose.
struct ConnectionServer::Impl {
    Impl(ConnectionLimits value, Serve function)
        : limits(value),
          serve(std::move(function)),
          admission(limits.maxConnectionsPerClient, limits.maxConnections) {}

    void Wake() {
        const char byte = 1;
        // The pipe does not block. If it is full the lost byte does no harm, since the bytes
        // already in it will wake the poll.
        [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite.Get(), &byte, 1);
    }

    // Every admitted connection has to end here, or its address would keep the slot for good.
    void Dispose(std::unique_ptr<Connection> connection) {
        admission.Release(connection->peer.ip);
        connection->fd.Reset();
    }

    // Answers nothing more and waits briefly for the client to close first.
    void StartDraining(Connection& connection) {
        ::shutdown(connection.fd.Get(), SHUT_WR);
        // From now on Receive throws the input away, and Advance waits only for the client to
        // close or the deadline to pass.
        connection.draining = true;
        connection.buffer.clear();
        connection.deadline = Clock::now() + kLinger;
    }

    // Reads what the connection has sent; false once it has closed or failed.
    bool Receive(Connection& connection) {
        char scratch[kReceiveChunk];
        // Noted before reading, because only the step from empty to non-empty starts the header
        // time-out.
        const bool wasIdle = connection.buffer.empty();
        // A draining client that sends as fast as it is read must not keep this thread to itself.
        for (size_t round = 0; round < kReceiveRounds; ++round) {
            char* target = scratch;
            if (!connection.draining) {
                // Stops reading once the limit is reached. What is left stays in the socket, and
                // poll reports it again.
                if (connection.buffer.size() >= limits.maxHeaderBytes) {
                    break;
                }
                // Grows the buffer by a full chunk so that recv writes straight into its tail; the
                // resize after the call cuts it back to what arrived, or to the old size on an
                // error.
                connection.buffer.resize(connection.buffer.size() + kReceiveChunk);
                target = connection.buffer.data() + connection.buffer.size() - kReceiveChunk;
            }
            const ssize_t count = ::recv(connection.fd.Get(), target, kReceiveChunk, 0);
            if (!connection.draining) {
                connection.buffer.resize(connection.buffer.size() - kReceiveChunk +
                                         static_cast<size_t>(std::max<ssize_t>(count, 0)));
            }
            if (count > 0) {
                continue;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            // A count of 0 means the client has finished sending. EAGAIN only means nothing more
            // is there yet, so the connection stays open.
            if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                return false;
            }
            break;
        }
        // The header time-out runs from a request's first byte, however slowly the rest comes.
        if (wasIdle && !connection.draining && !connection.buffer.empty()) {
            connection.deadline = Clock::now() + limits.headerTimeout;
        }
        return true;
    }

    void Dispatch(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex);
            readyQueue.push_back(std::move(connection));
        }
        readyChanged.notify_one();
    }

    // Moves a connection on after it was read from or its time ran out: to a worker once its
    // header block is complete, to draining when it broke a limit. Answers the connection while
    // it still waits, nothing once it has been handed on or closed.
    std::unique_ptr<Connection> Advance(std::unique_ptr<Connection> connection, bool open,
                                        Clock::time_point now) {
        if (connection->draining) {
            if (!open || now >= connection->deadline) {
                Dispose(std::move(connection));
                return nullptr;
            }
            return connection;
        }
        // Scanning comes before the check of open, so a client that sends a whole request and then
        // shuts its sending side is still served.
        switch (connection->scanner.Scan(connection->buffer)) {
            case HeaderBlockScanner::State::Complete:
                Dispatch(std::move(connection));
                return nullptr;
            case HeaderBlockScanner::State::TooLarge:
            case HeaderBlockScanner::State::TooManyLines:
                SendBestEffort(connection->fd.Get(), "431 Request Header Fields Too Large");
                StartDraining(*connection);
                return connection;
            case HeaderBlockScanner::State::Incomplete:
                break;
        }
        if (!open) {
            Dispose(std::move(connection));
            return nullptr;
        }
        if (now >= connection->deadline) {
            // A client that sent nothing was merely idle and is closed without a reply; one that
            // stopped halfway through its headers is told 408.
            if (connection->buffer.empty()) {
                Dispose(std::move(connection));
                return nullptr;
            }
            SendBestEffort(connection->fd.Get(), "408 Request Timeout");
            StartDraining(*connection);
        }
        return connection;
    }

    void Accept(std::vector<std::unique_ptr<Connection>>& pending) {
        for (;;) {
            // Takes connections until accept4 fails, normally because none are waiting. The
            // non-blocking flag is given here because Linux does not pass the listener's mode on
            // to accepted sockets.
            UniqueFd fd(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!fd.Valid()) {
                return;
            }
            auto connection = std::make_unique<Connection>(
                Connection{.fd = std::move(fd),
                           .peer = {},
                           .buffer = {},
                           .scanner = HeaderBlockScanner(limits.maxHeaderBytes, limits.maxHeaderLines),
                           .deadline = Clock::now() + limits.idleTimeout,
                           .draining = false,
                           .served = 0});
            connection->peer = PeerEndpoint(connection->fd.Get());
            // A refused connection took no slot, so it is dropped without Dispose, which would
            // release one.
            if (!admission.TryAdmit(connection->peer.ip)) {
                SendBestEffort(connection->fd.Get(), "503 Service Unavailable");
                continue;
            }
            // Turns off Nagle's algorithm, so that a small reply is not held back until earlier
            // data is acknowledged.
            const int yes = 1;
            ::setsockopt(connection->fd.Get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
            pending.push_back(std::move(connection));
        }
    }

    void PollLoop() {
        std::vector<std::unique_ptr<Connection>> pending;
        std::vector<std::unique_ptr<Connection>> next;
        std::vector<pollfd> fds;
        while (!stopping) {
            fds.clear();
            fds.push_back({listener.Get(), POLLIN, 0});
            fds.push_back({wakeRead.Get(), POLLIN, 0});
            // Sleeps until the earliest deadline, and for one second at most.
            Clock::time_point wakeAt = Clock::now() + std::chrono::seconds(1);
            for (const auto& connection : pending) {
                fds.push_back({connection->fd.Get(), POLLIN, 0});
                wakeAt = std::min(wakeAt, connection->deadline);
            }
            ::poll(fds.data(), fds.size(), MillisecondsUntil(wakeAt, Clock::now()));
            if (stopping) {
                break;
            }
            const auto now = Clock::now();
            next.clear();
            for (size_t i = 0; i < pending.size(); ++i) {
                // Entries 0 and 1 are the listener and the pipe, so pending[i] sits at i + 2. The
                // test is for any event, not just POLLIN, so hang-ups and errors also reach
                // Receive. Returned and new connections join pending only after this loop, which
                // keeps the two lists aligned.
                const bool open = fds[i + 2].revents == 0 || Receive(*pending[i]);
                if (auto kept = Advance(std::move(pending[i]), open, now)) {
                    next.push_back(std::move(kept));
                }
            }
            pending.swap(next);
            if (fds[1].revents != 0) {
                char drain[64];
                // Empties the pipe before the list is taken: a connection returned later brings a
                // new byte, so it is not left waiting unnoticed.
                while (::read(wakeRead.Get(), drain, sizeof(drain)) > 0) {
                }
                std::vector<std::unique_ptr<Connection>> back;
                {
                    std::lock_guard lock(mutex);
                    back.swap(returned);
                }
                for (auto& connection : back) {
                    // Goes through Advance rather than straight into pending, because a worker may
                    // already have read a full header block, which poll would not report.
                    if (auto kept = Advance(std::move(connection), true, now)) {
                        pending.push_back(std::move(kept));
                    }
                }
            }
            if (fds[0].revents != 0) {
                Accept(pending);
            }
        }
        for (auto& connection : pending) {
            Dispose(std::move(connection));
        }
    }

    void HandBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex);
            // Checked under the lock that Stop holds when it sets the flag. Once stopping, the
            // connection is not queued: it keeps its owner here and is disposed of below.
            if (!stopping) {
                returned.push_back(std::move(connection));
            }
        }
        if (connection) {
            Dispose(std::move(connection));
            return;
        }
        Wake();
    }

    void WorkLoop() {
        for (;;) {
            std::unique_ptr<Connection> connection;
            {
                std::unique_lock lock(mutex);
                readyChanged.wait(lock, [this] { return stopping || !readyQueue.empty(); });
                // Stopping wins over queued work; Stop disposes of the connections still in the
                // queue.
                if (stopping) {
                    return;
                }
                connection = std::move(readyQueue.front());
                readyQueue.pop_front();
                // Done under the same lock as the check of stopping, so Stop cannot slip in
                // between the two.
                active.insert(connection->fd.Get());
            }
            // Kept aside because ServeWhileBusy takes the connection over and may answer nothing.
            const int fd = connection->fd.Get();
            connection = ServeWhileBusy(std::move(connection));
            {
                std::lock_guard lock(mutex);
                active.erase(fd);
            }
            if (connection) {
                HandBack(std::move(connection));
            }
        }
    }

    // Serves the connection's requests for as long as the client sends each one at once, then
    // answers the connection to hand back (waiting or draining), or nothing once it is closed.
    std::unique_ptr<Connection> ServeWhileBusy(std::unique_ptr<Connection> connection) {
        for (;;) {
            // No reply is ever cut into ranges: a Range header of thousands of parts would turn a
            // small refusal into a large multipart answer, and the parser's pattern match over a
            // long one runs deep into the worker's stack.
            const size_t headerEnd = RemoveHeader(connection->buffer, connection->scanner.End(), "Range");
            GuardedStream stream(connection->fd.Get(), std::move(connection->buffer), headerEnd,
                                 limits.request, connection->peer.ip, connection->peer.port);
            // With a limit of 100, the 100th request is served with last set, and the connection
            // drains after it.
            const bool last = ++connection->served >= limits.maxRequestsPerConnection;
            bool clientCloses = false;
            const bool answered = serve(stream, last, clientCloses);
            // With a broken stream there is nobody left to read a reply, so draining is skipped.
            if (stream.Broken()) {
                Dispose(std::move(connection));
                return nullptr;
            }
            if (!answered || last || clientCloses || stream.Refused() != GuardedStream::Refusal::None ||
                stream.ReplyClosesConnection() || stopping) {
                StartDraining(*connection);
                return connection;
            }
            // Bytes beyond this request may be the start of the next one, so they go back into the
            // buffer and the scanner starts over.
            connection->buffer = stream.TakeUnread();
            connection->scanner.Reset();
            // Leftover bytes mean the next request has begun. Receive starts the header time-out
            // only for an empty buffer, so it has to be set here.
            connection->deadline =
                Clock::now() + (connection->buffer.empty() ? limits.idleTimeout : limits.headerTimeout);
            if (!NextRequestArrived(*connection)) {
                return connection;
            }
        }
    }

    // A pipelined request, or one that follows within a moment, is served without the round trip
    // through the polling thread; a client that waits longer waits there.
    bool NextRequestArrived(Connection& connection) {
        if (connection.scanner.Scan(connection.buffer) == HeaderBlockScanner::State::Complete) {
            return true;
        }
        pollfd entry{connection.fd.Get(), POLLIN, 0};
        // On false, whatever was read stays in the buffer for the polling thread to go on from. A
        // close seen here is not passed on, because the end of the stream will show up again in
        // the next poll.
        return ::poll(&entry, 1, kFollowUpWaitMs) > 0 && Receive(connection) &&
               connection.scanner.Scan(connection.buffer) == HeaderBlockScanner::State::Complete;
    }

    // Has to stay declared before admission, whose initialiser reads it.
    ConnectionLimits limits;
    // Workers call this at the same time, so it must cope with concurrent calls.
    Serve serve;
    ClientAdmission admission;
    UniqueFd listener;
    UniqueFd wakeRead;
    UniqueFd wakeWrite;
    std::thread poller;
    std::vector<std::thread> workers;
    // Read without the lock in the polling and serving loops, hence atomic. It is still set under
    // the mutex, so that a worker about to sleep on readyChanged cannot miss the notification.
    std::atomic<bool> stopping = false;
    std::atomic<bool> running = false;
    // Guards readyQueue, returned and active while the threads run.
    std::mutex mutex;
    std::condition_variable readyChanged;
    std::deque<std::unique_ptr<Connection>> readyQueue;
    std::vector<std::unique_ptr<Connection>> returned;
    // Sockets a worker is serving, cut at Stop so that no worker waits out a slow client.
    std::set<int> active;
};

ConnectionServer::ConnectionServer(ConnectionLimits limits, Serve serve)
    : mImpl(std::make_unique<Impl>(limits, std::move(serve))) {}

ConnectionServer::~ConnectionServer() {
    // The threads hold a reference to Impl, and destroying a joinable std::thread ends the
    // process, so they must be joined first.
    Stop();
}

int ConnectionServer::Start(const std::string& host, int port) {
    auto& impl = *mImpl;
    if (impl.running) {
        // A second Start keeps the running listener and ignores its arguments.
        return LocalEndpoint(impl.listener.Get()).port;
    }
    impl.listener = Listen(host, port);
    int pipeEnds[2];
    // The pipe is made only once the listener is valid, so a failure leaves no pipe ends to close.
    if (!impl.listener.Valid() || ::pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
        impl.listener.Reset();
        throw ServiceError("cannot listen on " + host + ":" + std::to_string(port));
    }
    impl.wakeRead = UniqueFd(pipeEnds[0]);
    impl.wakeWrite = UniqueFd(pipeEnds[1]);
    // Both flags are set before any thread starts, since each loop looks at stopping at once.
    // Clearing it also allows a start after a Stop.
    impl.stopping = false;
    impl.running = true;
    impl.poller = std::thread([&impl] { impl.PollLoop(); });
    for (size_t i = 0; i < impl.limits.workerThreads; ++i) {
        impl.workers.emplace_back([&impl] { impl.WorkLoop(); });
    }
    // Taken from the socket and not from the argument, because port 0 lets the system choose one.
    return LocalEndpoint(impl.listener.Get()).port;
}

// Must not be called from the serve function, as it would then join the worker it runs on. Calling
// it when nothing runs does nothing.
void ConnectionServer::Stop() {
    auto& impl = *mImpl;
    if (!impl.running) {
        return;
    }
    {
        std::lock_guard lock(impl.mutex);
        impl.stopping = true;
        for (const int fd : impl.active) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Workers sleep on the condition and the poller sleeps in poll, so each needs its own wake-up.
    impl.readyChanged.notify_all();
    impl.Wake();
    impl.poller.join();
    for (auto& worker : impl.workers) {
        worker.join();
    }
    impl.workers.clear();
    // With all threads joined, nobody else touches the queues and no lock is needed. The pipe
    // closes after the joins too, because a worker may still write to it in HandBack.
    for (auto& connection : impl.readyQueue) {
        impl.Dispose(std::move(connection));
    }
    impl.readyQueue.clear();
    for (auto& connection : impl.returned) {
        impl.Dispose(std::move(connection));
    }
    impl.returned.clear();
    impl.listener.Reset();
    impl.wakeRead.Reset();
    impl.wakeWrite.Reset();
    impl.running = false;
}

bool ConnectionServer::Running() const {
    // Turns false as soon as Stop begins, while running itself stays set until the clean-up is
    // done.
    return mImpl->running && !mImpl->stopping;
}

size_t ConnectionServer::OpenConnections() const {
    return mImpl->admission.Open();
}

}  // namespace lumbra::server
