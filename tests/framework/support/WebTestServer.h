#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Vrel::testing {

// A real HTTP server on 127.0.0.1 with an ephemeral port for the web module's tests:
//   /echo          GET/POST: one line each of the method, the user agent, the content type and
//                  the "X-Token" header it got, then the body it got
//   /status/<code> that status with a small error page as its body
//   /flaky/<n>     a 503 error page for the first n hits, then 200 "ok"
//   /picture       the bytes given to SetPicture, as image/png
//   /slow          answers only after ten seconds (or when the server stops)
// Every hit is counted by path.
class WebTestServer {
  public:
    WebTestServer() {
        auto echo = [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            response.set_content(request.method + "\n" + request.get_header_value("User-Agent") + "\n" +
                                     request.get_header_value("Content-Type") + "\n" +
                                     request.get_header_value("X-Token") + "\n" + request.body,
                                 "text/plain");
        };
        mServer.Get("/echo", echo);
        mServer.Post("/echo", echo);
        mServer.Get(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            response.status = std::stoi(request.matches[1]);
            response.set_content("<html>error page " + std::string(request.matches[1]) + "</html>",
                                 "text/html");
        });
        mServer.Get(R"(/flaky/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
            const int hits = Count(request.path);
            if (hits <= std::stoi(request.matches[1])) {
                response.status = 503;
                response.set_content("<html>busy</html>", "text/html");
            } else {
                response.set_content("ok", "text/plain");
            }
        });
        mServer.Get("/picture", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            std::lock_guard lock(mMutex);
            response.set_content(mPicture, "image/png");
        });
        mServer.Get("/slow", [this](const httplib::Request& request, httplib::Response& response) {
            Count(request.path);
            std::unique_lock lock(mMutex);
            mWake.wait_for(lock, std::chrono::seconds(10), [this] { return mStopping; });
            response.set_content("late", "text/plain");
        });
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
    ~WebTestServer() {
        {
            std::lock_guard lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mServer.stop();
        mThread.join();
    }
    WebTestServer(const WebTestServer&) = delete;
    WebTestServer& operator=(const WebTestServer&) = delete;

    std::string Url(const std::string& pPath) const {
        return "http://127.0.0.1:" + std::to_string(mPort) + pPath;
    }
    int Hits(const std::string& pPath) {
        std::lock_guard lock(mMutex);
        return mHits[pPath];
    }
    void SetPicture(std::string pBytes) {
        std::lock_guard lock(mMutex);
        mPicture = std::move(pBytes);
    }

  private:
    int Count(const std::string& pPath) {
        std::lock_guard lock(mMutex);
        return ++mHits[pPath];
    }

    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::map<std::string, int> mHits;
    std::string mPicture;
};

}  // namespace Vrel::testing
