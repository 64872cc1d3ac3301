/*
 * Sends HTTPS requests to a local server with a self-signed certificate and expects the client to
 * refuse the connection and deliver nothing from it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/web/SelfSignedServer.h"
#include "engine/web/WebClient.h"

namespace engine {
namespace {

TEST(WebClient, RefusesAnHttpsServerWhoseCertificateNobodyVouchesFor) {
    testing::SelfSignedServer server;
    WebClient client;
    // The same server is reached by address and by name, so neither form gets an exception.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        auto task = client.Send({WebMethod::Get,
                                 "https://" + host + ":" + std::to_string(server.Port()) + "/secret",
                                 {},
                                 {},
                                 10});
        // Pumps for at least 20 s, longer than the request's own 10 s timeout.
        for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
            client.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(task.IsCompleted());
        const WebResponse& response = task.Result();
        EXPECT_EQ(response.error, WebError::Other);
        // Other is a broad error, so the message must show that the certificate was the cause.
        EXPECT_NE(response.errorMessage.find("certificate"), std::string::npos) << response.errorMessage;
        EXPECT_NE(response.body, "secret");
    }
}

}  // namespace
}  // namespace engine
