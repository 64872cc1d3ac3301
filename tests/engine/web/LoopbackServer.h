#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// A real HTTP server on 127.0.0.1 with an ephemeral port, serving the routes the web tests use:
//   /echo           GET/POST/PUT: the body back, the method and chosen request headers as headers
//   /status/<code>  that status
//   /slow           answers only after ten seconds (or when the server stops)
//   /to-http        a redirect to plain http
class LoopbackServer {
  public:
    LoopbackServer() {
        auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Method", request.method);
            response.set_header("X-Got-Token", request.get_header_value("X-Token"));
            response.set_header("X-Got-Type", request.get_header_value("Content-Type"));
            response.set_content(request.body, "application/octet-stream");
        };
        mServer.Get("/echo", echo);
        mServer.Post("/echo", echo);
        mServer.Put("/echo", echo);
        mServer.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("code " + std::string(request.matches[1]), "text/plain");
        });
        mServer.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mMutex);
            mWake.wait_for(lock, std::chrono::seconds(10), [this] { return mStopping; });
            response.set_content("late", "text/plain");
        });
        mServer.Get("/to-http", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(Url("/echo"));
        });
        // Without it the server's split writes meet delayed acknowledgements and replies stall.
        mServer.set_tcp_nodelay(true);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mServer.stop();
        mThread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return mPort; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

  private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
};

}  // namespace engine::testing
