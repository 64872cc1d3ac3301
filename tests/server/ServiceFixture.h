/*
 * Gives in-process service tests their fixed credentials, their settings, a temporary folder and a
 * fixture that starts the service and sends it signed requests. Get and Post build a signing input
 * and pass it to Send, which signs it and returns a Reply.
 */
#pragma once

#include "server/ReferenceService.h"
#include "server/TestSigner.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace lumbra::server::test {

// Both sides use these values: TestSettings hands them to the service, and Input signs with them.
inline constexpr const char* kAppId = "1234567890123456789";
inline constexpr const char* kAppKey = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kPrefix = "QRXSIG";

inline std::string TestConfigPath() {
    return std::string(LUMBRA_SOURCE_DIR) + "/tests/server/data/service_config.json";
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Only builds the path; the file need not exist.
    std::string File(const std::string& name) const { return (mPath / name).string(); }

  private:
    std::filesystem::path mPath;
};

ServiceSettings TestSettings();

struct Reply {
    // -1 when the request got no HTTP answer.
    int status = 0;
    std::string body;
    nlohmann::ordered_json json;  // null when the body is not JSON
};

// Runs a service in-process and talks to it over loopback, signing like a client would.
class ServiceTest : public ::testing::Test {
  protected:
    void StartService(ServiceSettings settings);
    void StartService() { StartService(WithDatabase(TestSettings())); }
    ServiceSettings WithDatabase(ServiceSettings settings) const;
    void RestartService();

    SigningInput Input(const std::string& method, const std::string& target,
                       const std::string& body = "") const;
    Reply Send(const SigningInput& input);
    Reply Send(const httplib::Request& request);
    Reply Get(const std::string& target) { return Send(Input("GET", target)); }
    Reply Post(const std::string& target, const nlohmann::json& body) {
        return Send(Input("POST", target, body.dump()));
    }

    // Returns the account id from the reply, or an empty string, with the test marked as failed,
    // when the bind is refused.
    std::string BindDevice(const std::string& deviceId, const nlohmann::json& accountId = nullptr);

    // Declared before the service, so that it is destroyed after it and the database file outlives
    // its user.
    TempFolder folder;
    ServiceSettings lastSettings;
    std::unique_ptr<ReferenceService> service;
};

}  // namespace lumbra::server::test
