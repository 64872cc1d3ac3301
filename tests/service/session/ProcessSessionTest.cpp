/*
 * Takes the process-wide session through its one-time setup: asking for it too early throws,
 * Configure hands over the settings, and later calls return one object that uses the shared task
 * manager and HTTP utility.
 */
#include <gtest/gtest.h>

#include "service/support/ServiceRun.h"

namespace QuorexCloud {
namespace {

// The only test that touches the process's own session: it lives until the program ends.
TEST(ProcessSession, IsConfiguredOnceAndSharesTheProcessGatewayAndTicker) {
    EXPECT_THROW(Quorex::Application(), std::logic_error) << "the build's settings come first";

    // Static, because the session keeps using them after the test body has returned.
    static engine::WebClient web;
    static DeviceFolder folder;
    QuorexSettings settings;
    settings.Url = "http://127.0.0.1:9/";
    settings.SigningPrefix = TestCredentials::SigningPrefix;
    settings.DataFolder = folder.Path();
    settings.Settings = std::make_shared<engine::KeyValueStore>(folder.SettingsFile());
    settings.Web = &web;
    // Stored before the first use of the session; no start-up runs here, so the id, level and
    // verdict below can only come from this text.
    settings.Settings->SetString(
        Quorex::quorexDataKey,
        R"({"DeviceId":"device-7","QuorexId":"account-7","IsOrganic":true,"Level":4})");
    Quorex::Configure(settings);

    Quorex& session = Quorex::Application();
    EXPECT_EQ(&Quorex::Application(), &session);
    EXPECT_EQ(&session.Tasks(), &TimesTaskManager::Shared());
    EXPECT_EQ(&session.Http(), &HttpUtility::Shared());
    EXPECT_EQ(session.QuorexId(), "account-7") << "the stored record is read on first use";
    EXPECT_EQ(session.Level(), 4);
    EXPECT_TRUE(session.IsOrganic());
    IocContainer::SetContainer(nullptr);
}

}  // namespace
}  // namespace QuorexCloud
