#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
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
//   /bytes/<n>      a 200 of n bytes with its length announced
//   /chunked/<n>    a 200 of n bytes in 64 KB chunks with no length announced; BytesServed()
//                   tells how much of it the server actually handed to the connection
//   /stall-body     a 200 with a first chunk of its body, then nothing until the server stops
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
        mServer.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoull(request.matches[1]), 'x'), "application/json");
        });
        mServer.Get(
            R"(/chunked/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
                const std::size_t total = std::stoull(request.matches[1]);
                response.set_chunked_content_provider(
                    "application/json", [this, total](std::size_t offset, httplib::DataSink& sink) {
                        if (offset >= total) {
                            sink.done();
                            return true;
                        }
                        const std::string chunk(std::min<std::size_t>(64 * 1024, total - offset), 'x');
                        if (!sink.write(chunk.data(), chunk.size())) {
                            return false;
                        }
                        mBytesServed += chunk.size();
                        return true;
                    });
            });
        mServer.Get("/stall-body", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/json", [this](std::size_t offset, httplib::DataSink& sink) {
                    if (offset == 0) {
                        const std::string start = "{\"Code\":200,";
                        return sink.write(start.data(), start.size());
                    }
                    std::unique_lock lock(mMutex);
                    mWake.wait_for(lock, std::chrono::seconds(10), [this] { return mStopping; });
                    return false;
                });
        });
        // Without it the server's split writes meet delayed acknowledgements and replies stall.
        // stop() waits for every kept-alive connection to time out, and the process-wide web
        // client keeps its connections past the test's server: httplib's default of 5 s was
        // most of several tests' time. Not less than a second: a connection the server drops
        // while the client reuses it arrives as an empty reply, which a loaded machine showed.
        mServer.set_keep_alive_timeout(1);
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
    std::size_t BytesServed() const { return mBytesServed; }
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
    std::atomic<std::size_t> mBytesServed = 0;
};

}  // namespace engine::testing
