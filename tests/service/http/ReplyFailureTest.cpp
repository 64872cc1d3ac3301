#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/web/LoopbackServer.h"
#include "service/http/EngineWebRequestHttpClient.h"
#include "service/http/HttpUtility.h"
#include "service/model/QuorexCoreConfig.h"
#include "service/support/CannedHttpServer.h"

namespace QuorexCloud {
namespace {

// The gateway over a real web client with a small reply limit, against a loopback stand-in that
// can stall a reply after its status line or send more than the limit.
struct LimitedWire {
    engine::WebClient web{engine::WebClientSettings{1024 * 1024}};
    HttpUtility http{std::make_shared<EngineWebRequestHttpClient>(
        web, std::vector<std::shared_ptr<IHttpRequestHandler>>{}, OneSecond())};

    static HttpRequestOptions OneSecond() {
        HttpRequestOptions options;
        options.Timeout = 1;
        return options;
    }
    QuorexHttpResponse<QuorexCoreConfig> Get(const std::string& url) {
        auto task = http.Get<QuorexCoreConfig>(url);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            web.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted()) << "no reply within 20 s";
        return task.Result();
    }
};

TEST(ReplyFailure, AReplyThatStallsAfterItsStatusIsLoggedAsTimedOutNotAsBadJson) {
    engine::testing::LoopbackServer server;
    LimitedWire wire;
    engine::ScopedLogCapture log;
    const auto reply = wire.Get(server.Url("/stall-body"));
    EXPECT_EQ(reply.Code, -1) << "no usable reply";
    EXPECT_FALSE(reply.IsSuccessful);
    EXPECT_EQ(reply.Message.rfind("timed out", 0), 0u) << reply.Message;
    EXPECT_TRUE(log.Contains("timed out"));
    EXPECT_FALSE(log.Contains("parse_error")) << "the half-read body must not reach the JSON reader";
}

TEST(ReplyFailure, AReplyPastTheLimitFailsTheRequestWithAClearMessage) {
    engine::testing::LoopbackServer server;
    LimitedWire wire;
    for (const char* path : {"/bytes/2000000", "/chunked/2000000"}) {
        SCOPED_TRACE(path);
        engine::ScopedLogCapture log;
        const auto reply = wire.Get(server.Url(path));
        EXPECT_EQ(reply.Code, -1);
        EXPECT_FALSE(reply.IsSuccessful);
        EXPECT_EQ(reply.Message.rfind("too large", 0), 0u) << reply.Message;
        EXPECT_TRUE(log.Contains("larger than the client's limit of 1048576 bytes"));
    }
}

// Reading a record out of a deeply nested reply recursed once per level: 200,000 levels in 400 KB
// overflowed the stack. Such a reply is now refused before it is read.
TEST(ReplyFailure, AReplyNestedTooDeeplyIsRefusedBeforeItIsRead) {
    CannedHttpServer server;
    const std::size_t depth = 200000;
    server.Reply(200, R"({"Code":200,"IsSuccessful":true,"Data":{"AbGroupEvents":)" +
                          std::string(depth, '[') + std::string(depth, ']') + "}}");
    LimitedWire wire;
    engine::ScopedLogCapture log;
    const auto reply = wire.Get(server.BaseUrl() + "application/config");
    EXPECT_EQ(reply.Code, -1);
    EXPECT_FALSE(reply.IsSuccessful);
    EXPECT_NE(reply.Message.find("nests deeper than 64 levels"), std::string::npos) << reply.Message;

    EXPECT_EQ(JsonNestingDepth(R"({"a":[1,{"b":"[[[{{{"}],"c":"\"]"})"), 3u)
        << "brackets in strings do not count";
    EXPECT_EQ(JsonNestingDepth("[]"), 1u);
    EXPECT_EQ(JsonNestingDepth(""), 0u);
}

}  // namespace
}  // namespace QuorexCloud
