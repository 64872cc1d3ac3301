#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace QuorexCloud {

// A loopback HTTP server that answers every request with one canned reply (or what a responder
// says for it) and remembers what it was sent: for checking the client's wire behaviour without
// the service's logic.
class CannedHttpServer {
  public:
    struct Seen {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
        std::string target;  // path and query as they arrived, undecoded
    };
    struct Canned {
        int status = 200;
        std::string body;
    };
    // Answers a request, or none for the canned reply.
    using Responder = std::function<std::optional<Canned>(const Seen&)>;

    CannedHttpServer() {
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mMutex);
            mSeen.push_back({request.method, request.path, request.body, request.headers, request.target});
            const std::optional<Canned> answer = mResponder ? mResponder(mSeen.back()) : std::nullopt;
            response.status = answer ? answer->status : mStatus;
            response.set_content(answer ? answer->body : mBody, "application/json");
        };
        mServer.Get(".*", handler);
        mServer.Post(".*", handler);
        mServer.Put(".*", handler);
        // stop() waits for every kept-alive connection to time out, and the process-wide web
        // client keeps its connections past the test's server: httplib's default of 5 s was
        // most of several tests' time. Not less than a second: a connection the server drops
        // while the client reuses it arrives as an empty reply, which a loaded machine showed.
        mServer.set_keep_alive_timeout(1);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~CannedHttpServer() {
        mServer.stop();
        mThread.join();
    }
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }

    void Reply(int status, std::string body) {
        std::lock_guard lock(mMutex);
        mStatus = status;
        mBody = std::move(body);
    }

    void Respond(Responder responder) {
        std::lock_guard lock(mMutex);
        mResponder = std::move(responder);
    }

    std::vector<Seen> Requests() const {
        std::lock_guard lock(mMutex);
        return mSeen;
    }

  private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    mutable std::mutex mMutex;
    int mStatus = 200;
    std::string mBody = "{}";
    std::vector<Seen> mSeen;
    Responder mResponder;
};

}  // namespace QuorexCloud
