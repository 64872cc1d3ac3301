/*
 * Runs the web module against a local test server and checks what is sent, when it is sent and
 * what the callbacks receive. A request is only prepared when it is made; frames of the world send
 * it, collect the reply, deliver it and a step later return its record to the pool. Tests
 * therefore set up a request first and then run frames until the delivery has happened. Handles
 * outlive the records they name, so many checks ask whether a handle still reaches anything. The
 * launch tests at the end build their own world, because they need the module before
 * LumbraApp::Init.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/support/AllocationCounter.h"
#include "engine/ui/ImageCodec.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/core/web/WebRequestManager.h"
#include "framework/support/FrameworkFixture.h"
#include "framework/support/WebTestServer.h"

namespace Vrel {
namespace {

// Launches the framework for each test and gives it a server of its own, so hit counts start from
// nothing.
class WebRequestManagerTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        LumbraApp::Init();
    }

    WebRequestManager& Web() { return LumbraApp::Web(); }

    // Frames until `pDone` holds, with a wall-clock bound far above what any reply here takes.
    bool RunUntil(const std::function<bool()>& pDone, double pSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(pSeconds);
        while (!pDone()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            world->RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // What one delivery handed over, and what the handle said during it.
    struct Delivery {
        int texts = 0;
        std::string text;
        bool error = false;
        long status = 0;
        std::string errorText;
    };
    // pOut is held by reference and must outlive the request. Nothing is sent before the next
    // frame, so the caller can still set headers, body or limits on the returned handle.
    IWebOperation TextRequest(const std::string& pUrl, Delivery& pOut) {
        IWebOperation operation = Web().Request(pUrl);
        // The handle is copied into the callback and asked there, because a step after the
        // delivery the record goes back to the pool and the outcome can no longer be read.
        operation.OnComplete(LuGameAction<std::string>([&pOut, operation](const std::string& text) {
            ++pOut.texts;
            pOut.text = text;
            pOut.error = operation.isError();
            pOut.status = operation.statusCode();
            pOut.errorText = operation.error();
        }));
        return operation;
    }

    testing::WebTestServer server;
};

std::string SmallPng() {
    // Width and height differ, so a texture with the two swapped would be noticed.
    engine::PixelImage image = engine::PixelImage::Blank(3, 2, engine::PixelFormat::RGBA32);
    std::string error;
    const std::vector<std::uint8_t> bytes = engine::EncodePng(image, error);
    return std::string(bytes.begin(), bytes.end());
}

// A request goes out at the next per-frame step, delivers text, bytes and texture in that
// order, reads as complete during delivery and is returned to the pool at the step after.
TEST_F(WebRequestManagerTest, AGetDeliversTextThenBytesThenTextureAndIsPooledAfter) {
    const std::string png = SmallPng();
    server.SetPicture(png);
    std::vector<std::string> order;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<Texture> texture;
    std::optional<WebRequestState> stateDuring;
    IWebOperation operation = Web().Request(server.Url("/picture"));
    // Registered as texture, text, bytes on purpose: the order checked below then belongs to the
    // module and not to the registration.
    operation
        .OnComplete(LuGameAction<std::shared_ptr<Texture>>([&](const std::shared_ptr<Texture>& received) {
            order.push_back("texture");
            texture = received;
        }))
        .OnComplete(LuGameAction<std::string>([&](const std::string& received) {
            order.push_back("text");
            text = received;
            stateDuring = operation.state();
        }))
        .OnComplete(LuGameAction<std::vector<std::uint8_t>>([&](const std::vector<std::uint8_t>& received) {
            order.push_back("bytes");
            bytes = received;
        }));
    EXPECT_EQ(operation.state(), WebRequestState::Prepare);
    EXPECT_EQ(Web().requestCount(), 1);
    EXPECT_EQ(server.Hits("/picture"), 0) << "sent before the per-frame step";

    Frames(1);
    EXPECT_EQ(operation.state(), WebRequestState::Requesting);
    // Waiting for the first callback is enough, since the whole delivery happens within one frame.
    ASSERT_TRUE(RunUntil([&] { return !order.empty(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"text", "bytes", "texture"}));
    EXPECT_EQ(text, png);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(stateDuring, WebRequestState::Requesting) << "complete only once every callback ran";
    EXPECT_EQ(operation.state(), WebRequestState::Complate);
    EXPECT_FALSE(operation.isError());
    // The outcome can still be read here, because no frame has run since the delivery.
    EXPECT_EQ(operation.statusCode(), 200);

    // This one step takes the record from the active requests to the free ones, and the handle
    // stops reaching it.
    Frames(1);
    EXPECT_TRUE(operation.IsNone());
    EXPECT_EQ(Web().requestCount(), 0);
    EXPECT_EQ(Web().freeCount(), 1u);
    EXPECT_EQ(server.Hits("/picture"), 1);
}

TEST_F(WebRequestManagerTest, RequestShapes) {
    using Dict = ExDictionary<std::string, std::string>;
    // setUp changes the request before it is sent. The strings after it are what the server should
    // see, and refused says whether an error about the body must be logged.
    struct Case {
        const char* what;
        std::function<void(IWebOperation&)> setUp;
        std::string method;
        std::string body;
        std::string type;
        std::string agent;
        std::string token;
        bool refused;
    };
    WebForm form;
    // The space becomes %20 and the ampersand %26, so the value cannot be taken for a second
    // field: a%20b=c%26d&x=1.
    form.AddField("a b", "c&d");
    form.AddField("x", "1");
    const std::string formType(WebForm::kContentType);
    const std::string ua(WebRequestOperation::kDefaultUserAgent);
    // The module names no type for a raw body; the engine's transfer then sends its own default.
    const std::string untyped = formType;
    // The number passed with a dictionary picks its form: 1 sends form fields, 2 sends JSON, and 3
    // leaves the body alone. A dictionary replaces a body set before it, whereas mixing plain text
    // and a form is refused and the first one stays.
    const Case cases[] = {
        {"plain get", [](IWebOperation&) {}, "GET", "", "", ua, "", false},
        {"raw post with its own type and a header",
         [](IWebOperation& o) {
             o.SetHeader(Dict{{"Content-Type", "application/json"}, {"X-Token", "t1"}}).SetBody(R"({"n":1})");
         },
         "POST", R"({"n":1})", "application/json", ua, "t1", false},
        {"raw post names no type", [](IWebOperation& o) { o.SetBody("plain words"); }, "POST", "plain words",
         untyped, ua, "", false},
        {"form post", [&](IWebOperation& o) { o.SetBody(form); }, "POST", "a%20b=c%26d&x=1", formType, ua, "",
         false},
        {"dictionary as json drops the form",
         [&](IWebOperation& o) {
             o.SetBody(form).SetBody(Dict{{"k", "v"}, {"e", "\xc3\xa9"}}, 2);
         },
         "POST", R"({"e":"\u00e9","k":"v"})", untyped, ua, "", false},
        {"dictionary as form drops the text",
         [](IWebOperation& o) {
             o.SetBody("text").SetBody(Dict{{"k", "v w"}}, 1);
         },
         "POST", "k=v%20w", formType, ua, "", false},
        {"dictionary of another type changes nothing",
         [](IWebOperation& o) {
             o.SetBody("kept").SetBody(Dict{{"k", "v"}}, 3);
         },
         "POST", "kept", untyped, ua, "", false},
        {"text after a form is refused", [&](IWebOperation& o) { o.SetBody(form).SetBody("late text"); },
         "POST", "a%20b=c%26d&x=1", formType, ua, "", true},
        {"form after a text is refused", [&](IWebOperation& o) { o.SetBody("early").SetBody(form); }, "POST",
         "early", untyped, ua, "", true},
        {"own user agent kept",
         [](IWebOperation& o) {
             o.SetHeader(Dict{{"User-Agent", "LumbraTest/1"}});
         },
         "GET", "", "", "LumbraTest/1", "", false},
        {"own user agent in lower case kept",
         [](IWebOperation& o) {
             // The header name is matched without regard to case; otherwise the default agent
             // would be used next to or instead of this one.
             o.SetHeader(Dict{{"user-agent", "lower/2"}});
         },
         "GET", "", "", "lower/2", "", false},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that a refusal logged for one row is not counted for the
        // next.
        engine::ScopedLogCapture capture;
        Delivery delivery;
        IWebOperation operation = TextRequest(server.Url("/echo"), delivery);
        // Refusals are logged while the body is being set, so the captured lines can be examined
        // before any frame runs.
        c.setUp(operation);
        bool refusedLogged = false;
        for (const auto& line : capture.Lines()) {
            refusedLogged |= line.level == engine::LogLevel::Error &&
                             line.text.find("must not be used") != std::string::npos;
        }
        EXPECT_EQ(refusedLogged, c.refused) << c.what;
        ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; })) << c.what;
        EXPECT_FALSE(delivery.error) << c.what << ": " << delivery.errorText;
        // The server answers with one line each for method, agent, type and token, then the body.
        // A plain get therefore has empty type and token lines.
        const std::string expected =
            c.method + "\n" + c.agent + "\n" + c.type + "\n" + c.token + "\n" + c.body;
        EXPECT_EQ(delivery.text, expected) << c.what;
    }
}

// Each failed attempt is sent again at once while attempts are left; after the last one the
// callbacks get empty content and the handle says it failed, never the error page as content.
TEST_F(WebRequestManagerTest, HttpErrorsAreRetriedThenDeliveredEmptyWithTheErrorFlag) {
    struct Case {
        std::string path;
        int count;  // 0: the default
        int hits;
        bool error;
        std::string text;
        long status;
    };
    // Without a count three attempts are made. /flaky/2 fails twice and succeeds on the third, so
    // it ends well with 3 hits; /flaky/1 would succeed on its second attempt but is allowed only
    // one, and ends with 503.
    const Case cases[] = {
        {"/status/500", 0, 3, true, "", 500},
        {"/status/404", 1, 1, true, "", 404},
        {"/status/502", 2, 2, true, "", 502},
        {"/flaky/2", 0, 3, false, "ok", 200},  // the third attempt succeeds
        {"/flaky/1", 1, 1, true, "", 503},
    };
    for (const Case& c : cases) {
        Delivery delivery;
        // Bytes and texture start out filled, so that an empty delivery can be told from a
        // callback that never ran.
        std::vector<std::uint8_t> bytes{1};
        std::shared_ptr<Texture> texture = std::make_shared<Texture>();
        IWebOperation operation = TextRequest(server.Url(c.path), delivery);
        operation.OnComplete(LuGameAction<std::vector<std::uint8_t>>(
            [&bytes](const std::vector<std::uint8_t>& received) { bytes = received; }));
        operation.OnComplete(LuGameAction<std::shared_ptr<Texture>>(
            [&texture](const std::shared_ptr<Texture>& received) { texture = received; }));
        if (c.count > 0) {
            operation.SetCount(c.count);
        }
        ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; })) << c.path;
        // Two more frames give a repeated delivery or a surplus attempt the chance to show up in
        // the counts.
        Frames(2);
        EXPECT_EQ(delivery.texts, 1) << c.path;
        EXPECT_EQ(server.Hits(c.path), c.hits) << c.path;
        EXPECT_EQ(delivery.error, c.error) << c.path;
        EXPECT_EQ(delivery.text, c.text) << c.path;
        EXPECT_EQ(delivery.status, c.status) << c.path;
        if (c.error) {
            // The text names the status of the last attempt.
            EXPECT_EQ(delivery.errorText, "HTTP status " + std::to_string(c.status)) << c.path;
            EXPECT_TRUE(bytes.empty()) << c.path;
            EXPECT_EQ(texture, nullptr) << c.path;
        }
    }
}

TEST_F(WebRequestManagerTest, ATimedOutRequestIsRetriedUntilItsAttemptsAreSpent) {
    Delivery delivery;
    // The server's answer takes longer than the time allowed, so both attempts run out and the
    // path is hit twice.
    TextRequest(server.Url("/slow"), delivery).SetTimeOut(1).SetCount(2);
    ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; }));
    EXPECT_TRUE(delivery.error);
    EXPECT_EQ(delivery.text, "");
    // No reply arrived, so there is no HTTP status to report and 0 stands for that.
    EXPECT_EQ(delivery.status, 0);
    EXPECT_NE(delivery.errorText.find("timed out"), std::string::npos) << delivery.errorText;
    EXPECT_EQ(server.Hits("/slow"), 2);
}

// Transport failures and the engine's address rules end the same way: empty content, flagged.
TEST_F(WebRequestManagerTest, UnreachableAndRefusedAddressesDeliverEmptyWithTheErrorFlag) {
    std::string closed;
    {
        // Lives only for this block. Once it is destroyed nothing listens at its address, which
        // gives a URL that is well formed but cannot be reached.
        testing::WebTestServer gone;
        closed = gone.Url("/echo");
    }
    const std::string cases[] = {closed, "http://example.com/list", "ftp://127.0.0.1/file", "not a url"};
    for (const std::string& url : cases) {
        Delivery delivery;
        TextRequest(url, delivery);
        // Even an address that is refused outright reports through the callback, so callers need
        // only one path for failures.
        ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; })) << url;
        EXPECT_TRUE(delivery.error) << url;
        EXPECT_EQ(delivery.text, "") << url;
        EXPECT_FALSE(delivery.errorText.empty()) << url;
    }
}

// A record back from the pool starts afresh: no headers, body, form, callbacks or outcome of the
// request it served, and the earlier handle no longer reaches it.
TEST_F(WebRequestManagerTest, APooledOperationForgetsItsEarlierRequest) {
    using Dict = ExDictionary<std::string, std::string>;
    int firstCalls = 0;
    IWebOperation first = Web().Request(server.Url("/status/500"));
    // A single attempt keeps the failing request short. The agent, token and body set here are
    // values that would show in the later echo if they stayed on the record.
    first.SetCount(1)
        .SetTimeOut(5)
        .SetHeader(Dict{{"User-Agent", "old"}, {"X-Token", "old"}})
        .SetBody("old body")
        .OnComplete(LuGameAction<std::string>([&firstCalls](const std::string&) { ++firstCalls; }));
    ASSERT_TRUE(RunUntil([&] { return firstCalls > 0; }));
    // The record is returned in the step after the delivery, and only then can it be used again.
    Frames(1);
    ASSERT_TRUE(first.IsNone());
    ASSERT_EQ(Web().freeCount(), 1u);

    Delivery delivery;
    IWebOperation second = TextRequest(server.Url("/echo"), delivery);
    // Still one record in total and none free: the second request took over the one the first had
    // used.
    EXPECT_EQ(Web().pooledCount(), 1u) << "the record was not reused";
    EXPECT_EQ(Web().freeCount(), 0u);
    EXPECT_FALSE(second.isError());
    // Calls through a handle whose record has moved on must have no effect on the request now
    // using it.
    first.SetBody("through a dead handle").SetCount(0);
    // Adds 100 instead of 1, so that a call registered this way would stand out from the one
    // genuine delivery.
    first.OnComplete(LuGameAction<std::string>([&firstCalls](const std::string&) { firstCalls += 100; }));
    ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(delivery.error);
    // GET with the default agent and three empty parts: a body left over would have made this a
    // POST.
    EXPECT_EQ(delivery.text, "GET\n" + std::string(WebRequestOperation::kDefaultUserAgent) + "\n\n\n");
    EXPECT_EQ(server.Hits("/echo"), 1) << "a dead handle's count of 0 would have left no attempt";
}

TEST_F(WebRequestManagerTest, ARequestMadeByACallbackIsSentInTheSameStep) {
    Delivery inner;
    IWebOperation second;
    Delivery outer;
    IWebOperation first = Web().Request(server.Url("/echo"));
    first.OnComplete(LuGameAction<std::string>([&](const std::string&) {
        ++outer.texts;
        // Made during the delivery, while the module is in the middle of its step.
        second = TextRequest(server.Url("/status/204"), inner);
    }));
    ASSERT_TRUE(RunUntil([&] { return outer.texts > 0; }));
    // No frame has run since the outer callback, so the inner request must have left Prepare
    // within that same step.
    EXPECT_EQ(second.state(), WebRequestState::Requesting);
    ASSERT_TRUE(RunUntil([&] { return inner.texts > 0; }));
    // A 204 reply has no content but is a success, so empty text alone does not mean failure.
    EXPECT_FALSE(inner.error);
    EXPECT_EQ(inner.status, 204);
}

TEST_F(WebRequestManagerTest, ACallbackThatThrowsIsLoggedAndEndsThatDelivery) {
    engine::ScopedLogCapture capture;
    bool bytesCalled = false;
    IWebOperation operation = Web().Request(server.Url("/echo"));
    // Text is delivered before bytes, so the throw comes first and the bytes callback is skipped.
    operation.OnComplete(
        LuGameAction<std::string>([](const std::string&) { throw std::runtime_error("boom"); }));
    operation.OnComplete(LuGameAction<std::vector<std::uint8_t>>(
        [&](const std::vector<std::uint8_t>&) { bytesCalled = true; }));
    // The request still completes after the throw, so it does not stay active or get delivered
    // again.
    ASSERT_TRUE(RunUntil([&] { return operation.state() == WebRequestState::Complate; }));
    EXPECT_FALSE(bytesCalled);
    bool logged = false;
    for (const auto& line : capture.Lines()) {
        // The space after the message is part of the logged text.
        logged |= line.level == engine::LogLevel::Error && line.text.ends_with("-->boom ");
    }
    EXPECT_TRUE(logged);
    // A further request shows that the throw ended one delivery and not the work of the module.
    Delivery next;
    TextRequest(server.Url("/echo"), next);
    ASSERT_TRUE(RunUntil([&] { return next.texts > 0; }));
    EXPECT_FALSE(next.error);
}

// Stands for a screen that asks for something and may be destroyed before the answer arrives.
class Requester : public engine::Behaviour {
  public:
    using Behaviour::Behaviour;
    // WhileAlive ties the callback to this component: once it is destroyed the call is dropped,
    // although the request itself goes on. pCalls is held by reference and must outlive the
    // request.
    void Fetch(const std::string& pUrl, int& pCalls) {
        LumbraApp::Web().Request(pUrl).OnComplete(
            LuGameAction<std::string>(WhileAlive([&pCalls](const std::string&) { ++pCalls; })));
    }
};

// The screen that asked goes before the reply comes: its callback stays quiet, and the module
// carries on with the others.
TEST_F(WebRequestManagerTest, ARequestWhoseOwnerWentAwayCallsNobody) {
    engine::GameObject& screen = world->CreateObject("Screen");
    Requester& requester = screen.AddComponent<Requester>();
    int ownerCalls = 0;
    requester.Fetch(server.Url("/echo"), ownerCalls);
    // Sends the request before the screen goes, so that its reply is really on the way when the
    // owner is destroyed.
    Frames(1);
    world->Destroy(screen);
    Delivery other;
    TextRequest(server.Url("/echo"), other);
    // Waits for both hits and for no active requests. Stopping at the other delivery could leave
    // the owner's reply unhandled, and a count of 0 would prove nothing.
    ASSERT_TRUE(
        RunUntil([&] { return other.texts > 0 && server.Hits("/echo") == 2 && Web().requestCount() == 0; }));
    EXPECT_EQ(ownerCalls, 0);
}

// The module itself going (a Dispose broadcast, or the framework detached) drops what is in
// flight without a callback; the replies that arrive later reach nobody.
TEST_F(WebRequestManagerTest, RequestsInFlightAreDroppedWhenTheModuleGoes) {
    Delivery disposed;
    IWebOperation slow = TextRequest(server.Url("/slow"), disposed);
    Frames(1);
    ASSERT_EQ(slow.state(), WebRequestState::Requesting);
    ModuleEntry::OnEvent(ModuleState::Dispose);
    // Takes effect at once, with no frame in between. The record is released instead of pooled, so
    // the pool is empty as well.
    EXPECT_TRUE(slow.IsNone());
    EXPECT_EQ(Web().requestCount(), 0);
    EXPECT_EQ(Web().pooledCount(), 0u);
    // Unhooked: a new request waits, unsent.
    IWebOperation waiting = Web().Request(server.Url("/echo"));
    Frames(3);
    EXPECT_EQ(waiting.state(), WebRequestState::Prepare);

    Delivery detached;
    // The disposed module no longer sends, so the second half needs a new launch to get a request
    // in flight.
    LumbraApp::Attach(*world);
    LoadScene();
    LumbraApp::Init();
    IWebOperation inFlight = TextRequest(server.Url("/slow"), detached);
    Frames(1);
    ASSERT_EQ(inFlight.state(), WebRequestState::Requesting);
    LumbraApp::Detach();
    EXPECT_TRUE(inFlight.IsNone());
    // Frames after the detach must run without the module and without reaching either callback.
    Frames(3);
    EXPECT_EQ(disposed.texts + detached.texts, 0);
}

// A module made before the launch hears Launch and EnterGame: what it had in flight is dropped,
// and it goes on serving the requests made after.
TEST(WebRequestManagerLaunchTest, AModuleMadeBeforeTheLaunchStillServesRequestsAfterIt) {
    testing::WebTestServer server;
    engine::World world;
    LumbraApp::Attach(world);
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Test.json"));
    int dropped = 0;
    // Using Web() creates the module here, ahead of the launch.
    IWebOperation early = LumbraApp::Web().Request(server.Url("/echo"));
    early.OnComplete(LuGameAction<std::string>([&dropped](const std::string&) { ++dropped; }));
    LumbraApp::Init();
    // Already gone when Init returns; no frame has run in between.
    EXPECT_TRUE(early.IsNone());
    std::string text;
    LumbraApp::Web()
        .Request(server.Url("/status/204"))
        .OnComplete(LuGameAction<std::string>([&text](const std::string& t) { text = "delivered:" + t; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // RunUntil belongs to the fixture, which this test does without, so the bounded wait is
    // written out here.
    while (text.empty() && std::chrono::steady_clock::now() < deadline) {
        world.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(text, "delivered:");
    EXPECT_EQ(dropped, 0);
    // The framework was attached to this local world and has to let go of it before the world
    // leaves scope.
    LumbraApp::Detach();
}

// Made before the first scene, the module finds no agent to ride on; the request waits for it
// instead of being lost, and goes out once the scene has loaded.
TEST(WebRequestManagerLaunchTest, AModuleMadeBeforeTheFirstSceneSendsOnceTheAgentExists) {
    testing::WebTestServer server;
    engine::World world;
    LumbraApp::Attach(world);
    // Called only to create the module while the world has no scene yet.
    LumbraApp::Web();
    // Loading the scene is all that happens between creating the module and making the request;
    // LumbraApp::Init is not called in this test.
    world.LoadScene(engine::Template::Parse(R"({ "name": "Scene" })", "scenes/Test.json"));
    std::string text;
    LumbraApp::Web()
        .Request(server.Url("/status/204"))
        .OnComplete(LuGameAction<std::string>([&text](const std::string& t) { text = "delivered:" + t; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (text.empty() && std::chrono::steady_clock::now() < deadline) {
        world.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(text, "delivered:");
    LumbraApp::Detach();
}

// Once its requests are done the web module's step costs nothing: an idle frame with the
// settings and web modules present (and a used record waiting in the pool) allocates nothing.
TEST_F(WebRequestManagerTest, AnIdleFrameWithTheSettingAndWebModulesAllocatesNothing) {
    ASSERT_NE(ModuleEntry::FindModule<SettingManager>(), nullptr);
    Delivery delivery;
    TextRequest(server.Url("/echo"), delivery);
    ASSERT_TRUE(RunUntil([&] { return delivery.texts > 0; }));
    // Lets the finished request go back to the pool, so that the measured frames have no work left
    // over from it.
    world->Step(0.5);
    ASSERT_EQ(Web().requestCount(), 0);
    ASSERT_EQ(Web().freeCount(), 1u);
    std::size_t allocations = 0;
    {
        engine::testing::AllocationScope scope;
        world->Step(1);
        // The count is read while the scope is open and checked after it has closed, so that
        // allocations made by the test macros are not included.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace Vrel
