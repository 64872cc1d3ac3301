/*
 * Exercises the native plugin the way game code reaches it: NativeClass objects make static calls
 * by name, and answers come back as return values or as messages to a receiver. The fixture
 * installs a receiver that stores those messages. The tests cover answers from the facts, refused
 * calls, scripted answers and a missing receiver.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/native/NativeClass.h"
#include "sdk/native/NativePlugin.h"

namespace sdk {
namespace {

class NativePluginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Messages land in posted as object, method and text. The tests read it straight after a
        // call without waiting, so the plugin has to deliver before the call returns.
        plugin.SetReceiver(
            [this](const std::string& object, const std::string& method, const std::string& message) {
                posted.emplace_back(object, method, message);
            });
    }
    NativePlugin& plugin = NativePlugin::Current();
    NativeClass deviceUtil{std::string(NativePlugin::kDeviceUtil)};
    NativeClass lumbraTool{std::string(NativePlugin::kLumbraTool)};
    std::vector<std::tuple<std::string, std::string, std::string>> posted;
};

TEST_F(NativePluginTest, DeviceUtilAnswersWithTheMachinesFacts) {
    DeviceFacts facts;
    facts.language = "sv-SE";
    facts.timeZone = "Europe/Stockholm";
    facts.deviceId = "0123456789abcdef0123456789abcdef01234567";
    facts.macAddress = "aa:bb:cc:dd:ee:ff";
    plugin.SetFacts(facts);
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetLanguage"), "sv-SE");
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetTimeZone"), "Europe/Stockholm");
    // The first 16 of the 40 characters in deviceId.
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetAndroidId"), "0123456789abcdef");
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetMacAddress"), "aa:bb:cc:dd:ee:ff");
    // This and the version code are not among the facts set above.
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetBundleID"), "com.lumbra.game");
    EXPECT_EQ(deviceUtil.CallStatic<std::int32_t>("GetVersionCode"), 1);
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("StartLocation"), "");
    const std::string uuid = deviceUtil.CallStatic<std::string>("GetUUID");
    // The usual text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetUUID"), uuid) << "one id per run";

    // The advertising id comes back as a message, as the platform's does.
    deviceUtil.CallStatic<void>("GetGAID");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<0>(posted[0]), "[Nuvrel]");
    EXPECT_EQ(std::get<1>(posted[0]), "OnReceiveAndroidData");
    EXPECT_EQ(std::get<2>(posted[0]), R"({"cmd":2,"gaid":"00000000-0000-0000-0000-000000000000"})");
}

TEST_F(NativePluginTest, TheRealMachineAnswersToo) {
    // No facts are set in this test, so it can ask that they are present but not what they are.
    const DeviceFacts& facts = plugin.Facts();
    EXPECT_FALSE(facts.osVersion.empty());
    EXPECT_GT(facts.memoryMb, 0);
    EXPECT_FALSE(facts.model.empty());
}

TEST_F(NativePluginTest, CallsItCannotTakeAreErrorsNamingTheCall) {
    struct Case {
        std::function<void()> call;
        const char* fragment;
    };
    // Argument types must match exactly, not just in number. ShakePhone takes a 64-bit and then a
    // 32-bit integer, so two plain ints are refused although 30 would fit either. In the last case
    // the method exists and takes no arguments; what fails is reading its string answer as an
    // integer.
    const Case cases[] = {
        {[&] { NativeClass("com.lumbra.plugin.Nope").CallStatic<void>("X"); },
         "no native class com.lumbra.plugin.Nope"},
        {[&] { deviceUtil.CallStatic<std::string>("GetNothing"); },
         "com.lumbra.plugin.DeviceUtil.GetNothing"},
        {[&] { deviceUtil.CallStatic<std::string>("GetLanguage", 3); }, "DeviceUtil.GetLanguage: expects 0"},
        {[&] { lumbraTool.CallStatic<void>("ShakePhone", 30, 30); }, "LumbraTool.ShakePhone: expects 2"},
        {[&] { lumbraTool.CallStatic<void>("OpenEmail", std::string("a@b.c")); }, "LumbraTool.OpenEmail"},
        {[&] { deviceUtil.CallStatic<std::int32_t>("GetLanguage"); }, "answered a value of another kind"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached when the call returned normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error for " << c.fragment;
        } catch (const NativeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        }
    }
    // The same two methods accept well-formed arguments, which shows that the refusals above came
    // from the arguments.
    lumbraTool.CallStatic<void>("ShakePhone", std::int64_t{30}, std::int32_t{30});
    lumbraTool.CallStatic<void>("OpenEmail", std::string("a@b.c"), std::string("hello"));
}

TEST_F(NativePluginTest, TestsScriptAnswersAndMessagesAndReadTheCalls) {
    plugin.RecordCalls(true);
    plugin.Script(NativePlugin::kDeviceUtil, "GetLanguage", std::string("ja-JP"));
    // Here cmd is the string "2" where the built-in message has the number 2, so the check below
    // can tell which one was posted and that the text was passed on unchanged.
    plugin.ScriptMessage(NativePlugin::kDeviceUtil, "GetGAID", R"({"cmd":"2","gaid":"scripted"})");
    EXPECT_EQ(deviceUtil.CallStatic<std::string>("GetLanguage"), "ja-JP");
    deviceUtil.CallStatic<void>("GetGAID");
    ASSERT_EQ(posted.size(), 1u) << "the scripted message stands in for the real one";
    EXPECT_EQ(std::get<2>(posted[0]), R"({"cmd":"2","gaid":"scripted"})");
    lumbraTool.CallStatic<void>("ShakePhone", std::int64_t{500}, std::int32_t{7});
    // Scripted calls are recorded too: GetLanguage is entry 0, GetGAID entry 1 and ShakePhone
    // entry 2.
    ASSERT_EQ(plugin.Calls().size(), 3u);
    EXPECT_EQ(plugin.Calls()[2].method, "ShakePhone");
    // The expected values repeat the integer widths used in the call.
    EXPECT_EQ(plugin.Calls()[2].arguments, (std::vector<NativeValue>{std::int64_t{500}, std::int32_t{7}}));

    plugin.SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(plugin.Reachability(), engine::NetworkReachability::NotReachable);
}

TEST_F(NativePluginTest, AMessageWithNoReceiverIsLoggedAndDropped) {
    // Replaces the fixture's receiver with an empty one.
    plugin.SetReceiver({});
    // Must exist before the call, since the log line is written during it.
    engine::ScopedLogCapture capture;
    deviceUtil.CallStatic<void>("GetGAID");
    EXPECT_TRUE(capture.Contains("no receiver for [Nuvrel].OnReceiveAndroidData"));
}

}  // namespace
}  // namespace sdk
