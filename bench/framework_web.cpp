// The framework's web module over the engine's client on loopback: requests made through the
// module, driven by the world's frame loop (as a game frame would, without the frame's sleep),
// against the same shape as bench_engine_web's bare-client figure; and the module's idle step.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/World.h"
#include "engine/resources/Template.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/web/WebRequestManager.h"

namespace {

// A loopback server that answers every POST with its body.
class EchoServer {
  public:
    EchoServer() {
        mServer.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.body, "application/octet-stream");
        });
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

struct Framework {
    Framework() {
        Vrel::LumbraApp::Attach(world);
        world.LoadScene(engine::Template::Parse(R"({ "name": "Bench" })", "bench.json"));
        Vrel::LumbraApp::Init();
    }
    ~Framework() { Vrel::LumbraApp::Detach(); }
    engine::World world;
};

void BM_WebModuleLoopbackPosts(benchmark::State& state) {
    EchoServer server;
    Framework framework;
    Vrel::WebRequestManager& web = Vrel::LumbraApp::Web();
    const std::string body(512, 'b');
    long delivered = 0;
    long failed = 0;
    for (auto _ : state) {
        const long target = delivered + state.range(0);
        for (int64_t i = 0; i < state.range(0); ++i) {
            Vrel::IWebOperation operation = web.Request(server.Url());
            operation.SetBody(body).SetTimeOut(10).OnComplete(
                Vrel::LuGameAction<std::string>([&delivered, &failed, operation](const std::string&) {
                    ++delivered;
                    failed += operation.isError() ? 1 : 0;
                }));
        }
        while (delivered < target) {
            framework.world.RunFrame(1.0 / 60.0);
        }
        framework.world.RunFrame(1.0 / 60.0);  // the finished records back to the pool
    }
    if (failed > 0) {
        state.SkipWithError("a request failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WebModuleLoopbackPosts)->Arg(1)->Arg(32)->UseRealTime();

// One per-frame step with nothing requested: what every frame of the game pays for the module.
void BM_WebModuleIdleStep(benchmark::State& state) {
    Framework framework;
    Vrel::WebRequestManager& web = Vrel::LumbraApp::Web();
    for (auto _ : state) {
        web.OnUpdate();
    }
}
BENCHMARK(BM_WebModuleIdleStep);

}  // namespace
