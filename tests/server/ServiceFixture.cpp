/*
 * Runs a ReferenceService inside the test process and exchanges signed requests with it over
 * loopback. Settings start in TestSettings, get a database path in the test's own folder from
 * WithDatabase, and are kept by StartService so that RestartService can use the same file again.
 * Input prepares what is to be signed, and Send turns the HTTP answer into a Reply. A service must
 * be running before Send, which asks it for its port.
 */
#include "server/ServiceFixture.h"

#include <chrono>
#include <random>

namespace lumbra::server::test {

TempFolder::TempFolder() {
    std::random_device random;
    // Two random numbers in the name keep tests that run at the same time apart.
    mPath = std::filesystem::temp_directory_path() /
            ("lumbra-server-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(mPath);
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

ServiceSettings TestSettings() {
    ServiceSettings settings;
    settings.appId = kAppId;
    settings.appKey = kAppKey;
    settings.signingPrefix = kPrefix;
    settings.configPath = TestConfigPath();
    return settings;
}

ServiceSettings ServiceTest::WithDatabase(ServiceSettings settings) const {
    settings.databasePath = folder.File("service.db");
    return settings;
}

void ServiceTest::StartService(ServiceSettings settings) {
    // The old service is gone before the new one is built, so the two never have the same database
    // open together.
    service.reset();
    lastSettings = settings;
    service = std::make_unique<ReferenceService>(std::move(settings));
    service->Start();
}

void ServiceTest::RestartService() {
    StartService(lastSettings);
}

SigningInput ServiceTest::Input(const std::string& method, const std::string& target,
                                const std::string& body) const {
    SigningInput input;
    input.method = method;
    input.target = target;
    input.body = body;
    input.appId = kAppId;
    input.appKey = kAppKey;
    input.prefix = kPrefix;
    input.timestampMs = NowMs();
    // A new nonce for each input keeps a second request for the same target from counting as a
    // replay.
    input.nonce = RandomNonce();
    return input;
}

Reply ServiceTest::Send(const SigningInput& input) {
    return Send(SignedRequest(input));
}

Reply ServiceTest::Send(const httplib::Request& request) {
    httplib::Client client("127.0.0.1", service->Port());
    // The target must go out exactly as it was signed, so the client may not escape it again.
    client.set_url_encode(false);
    // The client's own 5 s would fail an upload of 100 000 records that the sanitizer build's
    // service, on a loaded machine, takes longer than that to answer.
    client.set_read_timeout(std::chrono::seconds(120));
    client.set_write_timeout(std::chrono::seconds(120));
    auto result = client.send(request);
    Reply reply;
    if (!result) {
        // No HTTP answer came at all; -1 cannot be mistaken for a status.
        reply.status = -1;
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    // With false as the last argument, a body that is not JSON gives a discarded value instead of
    // an exception.
    reply.json = nlohmann::ordered_json::parse(reply.body, nullptr, false);
    if (reply.json.is_discarded()) {
        reply.json = nullptr;
    }
    return reply;
}

std::string ServiceTest::BindDevice(const std::string& deviceId, const nlohmann::json& accountId) {
    const nlohmann::json body = {{"AccountId", accountId},   {"Type", "Device"},
                                 {"AppId", "Android"},       {"UserId", deviceId},
                                 {"BoundDevice", "Android"}, {"DeviceId", deviceId}};
    const Reply reply = Post("/thirdPartyUser/bind", body);
    EXPECT_EQ(reply.status, 200) << reply.body;
    if (!reply.json.is_object() || !reply.json["IsSuccessful"].get<bool>()) {
        ADD_FAILURE() << "bind refused: " << reply.body;
        return "";
    }
    return reply.json["Data"]["AccountId"].get<std::string>();
}

}  // namespace lumbra::server::test
