#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/WebClient.h"

namespace {

// A loopback server that answers every POST with its body.
class EchoServer {
  public:
    EchoServer() {
        mServer.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/octet-stream");
        });
        // Without it the server's split writes meet delayed acknowledgements and every reply waits ~40 ms.
        mServer.set_tcp_nodelay(true);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~EchoServer() {
        mServer.stop();
        mThread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/echo"; }

  private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
};

// Requests in flight at once, pumped as a frame loop would (without the frame's sleep), until
// all replies are in: throughput of the client over a reused loopback connection.
void BM_WebClientLoopbackPosts(benchmark::State& state) {
    EchoServer server;
    engine::WebClient client;
    const std::string body(512, 'b');
    std::vector<engine::Task<engine::WebResponse>> tasks;
    for (auto _ : state) {
        tasks.clear();
        for (int64_t i = 0; i < state.range(0); ++i) {
            tasks.push_back(client.Send({engine::WebMethod::Post, server.Url(), {}, body, 10}));
        }
        for (auto& task : tasks) {
            while (!task.IsCompleted()) {
                client.Pump();
            }
            if (!task.Result().Succeeded()) {
                state.SkipWithError(task.Result().errorMessage.c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WebClientLoopbackPosts)->Arg(1)->Arg(32)->UseRealTime();

void BM_WebClientIdlePump(benchmark::State& state) {
    engine::WebClient client;
    for (auto _ : state) {
        client.Pump();
    }
}
BENCHMARK(BM_WebClientIdlePump);

}  // namespace
