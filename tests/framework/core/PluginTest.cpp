/*
 * Drives the plug-in layer against a simulated native side. A question goes from PluginManager
 * through the adapter to NativePlugin, which replies with a scripted answer or a fact about the
 * machine. The advertising id takes another way: it comes back as a JSON message that a later
 * frame hands to the agent. Answers are kept once given, so a test scripts them before it first
 * asks, or calls Restart. The NativePlugin and the stored settings outlive a Restart, and so do
 * its scripts and recorded calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/resources/Resources.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/agent/MonoManager.h"
#include "framework/core/module/AdapterHub.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/plugin/AndroidNativeAdapter.h"
#include "framework/core/plugin/DeviceInfo.h"
#include "framework/core/plugin/GamePath.h"
#include "framework/core/plugin/PluginManager.h"
#include "framework/core/plugin/PluginMessageHandler.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/tool/PersistHelper.h"
#include "framework/support/FrameworkFixture.h"
#include "sdk/native/NativePlugin.h"

namespace Vrel {
namespace {

using sdk::NativePlugin;

class PluginTest : public testing::FrameworkFixture {
  protected:
    PluginManager& Plugin() { return LumbraApp::Plugin(); }
    NativePlugin& Native() { return NativePlugin::Current(); }
    // Counts by method name alone, whatever the class. Tests turn recording on with
    // RecordCalls(true) first, and the count runs on across Restart.
    int CallsOf(const std::string& method) const {
        int count = 0;
        for (const auto& call : NativePlugin::Current().Calls()) {
            count += call.method == method ? 1 : 0;
        }
        return count;
    }
    // A later start of the program: a new framework over the same stored settings.
    void Restart() {
        // The framework lets go of the old world before that world is destroyed; replacing the
        // world first would leave it attached to a dead one.
        LumbraApp::Detach();
        world = std::make_unique<engine::World>();
        LumbraApp::Attach(*world);
        LoadScene();
    }
    // Calling the agent directly hands it a message at once, without the queue and the frame that
    // SendMessage needs.
    MonoAgent& Agent() { return *ModuleHub::Mono().Agent(); }
};

TEST_F(PluginTest, TheAdvertisingIdArrivesAsANativeMessageInALaterFrame) {
    EXPECT_EQ(Plugin().GetIdfa(), "") << "asked; the answer comes later";
    EXPECT_EQ(Plugin().GetIdfa(), "");
    // Native messages wait in a queue until a frame runs, so asking twice in the same frame gives
    // the empty answer twice.
    Frames(1);
    EXPECT_EQ(Plugin().GetIdfa(), NativePlugin::kNoAdvertisingId);
}

TEST_F(PluginTest, AnIdfaMessageIsReadWithItsCommandAsNumberOrText) {
    // The second command is JSON text, so the message reads {"cmd":"2","gaid":"text-id"}; both
    // forms must lead to command 2.
    const std::pair<const char*, const char*> cases[] = {{"2", "number-id"}, {"\"2\"", "text-id"}};
    for (const auto& [cmd, id] : cases) {
        // An id that has arrived is kept, so without a new framework the second case would read
        // the first one's id.
        Restart();
        Native().ScriptMessage(NativePlugin::kDeviceUtil, "GetGAID",
                               std::string(R"({"cmd":)") + cmd + R"(,"gaid":")" + id + "\"}");
        EXPECT_EQ(Plugin().GetIdfa(), "");
        Frames(1);
        EXPECT_EQ(Plugin().GetIdfa(), id) << cmd;
    }
}

TEST_F(PluginTest, MalformedNativeMessagesAreLoggedAndDropped) {
    struct Case {
        const char* message;
        const char* logged;
    };
    // The rows follow the order of the checks: the text must parse, be an object, have a "cmd"
    // that is a whole number in range, and for command 2 have a "gaid" that is text. A row has one
    // thing wrong, so the log line shows which check stopped it.
    const Case cases[] = {
        {"not json at all", "TT____Parse OC/Android Data ERROR not json at all"},
        {"", "TT____Parse OC/Android Data ERROR "},
        {R"([2, "gaid"])", "a message is a JSON object, this is an array"},
        {R"({"gaid":"x"})", "TT___Parse CMD Error the message has no \"cmd\""},
        {R"({"cmd":"two","gaid":"x"})", "\"cmd\" \"two\" is not a decimal integer"},
        {R"({"cmd":" 2","gaid":"x"})", "is not a decimal integer"},
        {R"({"cmd":2.5,"gaid":"x"})", "\"cmd\" is a number with a fraction, not an integer"},
        {R"({"cmd":true,"gaid":"x"})", "\"cmd\" is a boolean, not an integer"},
        {R"({"cmd":null,"gaid":"x"})", "\"cmd\" is null, not an integer"},
        {R"({"cmd":{"n":2},"gaid":"x"})", "\"cmd\" is an object, not an integer"},
        {R"({"cmd":99999999999,"gaid":"x"})", "\"cmd\" 99999999999 is out of range"},
        {R"({"cmd":2})", "of cmd 2 has no \"gaid\""},
        {R"({"cmd":2,"gaid":12345})", "has a \"gaid\" that is a whole number, not text"},
        {R"({"cmd":2,"gaid":["x"]})", "has a \"gaid\" that is an array, not text"},
    };
    Plugin();  // the module routes the agent's messages from its start
    for (const Case& c : cases) {
        // A new capture for each row keeps a line logged for an earlier message from satisfying
        // this one.
        engine::ScopedLogCapture capture;
        Agent().OnReceiveAndroidData(c.message);
        EXPECT_TRUE(capture.Contains(c.logged)) << c.message;
        EXPECT_EQ(Plugin().adapter().GetIdfa(), "") << c.message;
    }
    // Other commands are read and ignored; so is every iOS message.
    engine::ScopedLogCapture capture;
    Agent().OnReceiveAndroidData(R"({"cmd":7,"result":"done"})");
    Agent().OnReceiveIosData(R"({"cmd":2,"gaid":"ios"})");
    EXPECT_FALSE(capture.Contains("TT___"));
    EXPECT_EQ(Plugin().adapter().GetIdfa(), "");
}

TEST_F(PluginTest, AMessageForAnotherReceiverIsDropped) {
    Plugin();
    engine::ScopedLogCapture capture;
    // The first message has an unknown object and the second a known object with an unknown
    // method. Both are sent without complaint, and the missing receiver shows when the frame
    // delivers them.
    Native().SendMessage("Elsewhere", "OnReceiveAndroidData", R"({"cmd":2,"gaid":"x"})");
    Native().SendMessage("[Nuvrel]", "OnSomethingElse", R"({"cmd":2,"gaid":"x"})");
    Frames(1);
    EXPECT_TRUE(capture.Contains("native message for Elsewhere.OnReceiveAndroidData has no receiver"));
    EXPECT_TRUE(capture.Contains("native message for [Nuvrel].OnSomethingElse has no receiver"));
    EXPECT_EQ(Plugin().adapter().GetIdfa(), "");
}

TEST_F(PluginTest, FactsAreKeptOnceGivenAndAnEmptyAnswerIsAskedAgain) {
    Native().RecordCalls(true);
    // An empty text or a zero version code counts as no answer yet, so it is not kept and two
    // questions make two native calls.
    Native().Script(NativePlugin::kDeviceUtil, "GetLanguage", std::string());
    Native().Script(NativePlugin::kDeviceUtil, "GetVersionCode", std::int32_t{0});
    EXPECT_EQ(Plugin().GetLanguage(), "");
    EXPECT_EQ(Plugin().GetLanguage(), "");
    EXPECT_EQ(Plugin().GetVersionCode(), 0);
    EXPECT_EQ(Plugin().GetVersionCode(), 0);
    EXPECT_EQ(CallsOf("GetLanguage"), 2);
    EXPECT_EQ(CallsOf("GetVersionCode"), 2);

    Native().Script(NativePlugin::kDeviceUtil, "GetLanguage", std::string("de-DE"));
    Native().Script(NativePlugin::kDeviceUtil, "GetVersionCode", std::int32_t{42});
    EXPECT_EQ(Plugin().GetLanguage(), "de-DE");
    EXPECT_EQ(Plugin().GetVersionCode(), 42);
    // The new script has no effect because "de-DE" is already kept. The count stays at 3: two
    // calls answered empty and one answered "de-DE".
    Native().Script(NativePlugin::kDeviceUtil, "GetLanguage", std::string("fr-FR"));
    EXPECT_EQ(Plugin().GetLanguage(), "de-DE");
    EXPECT_EQ(CallsOf("GetLanguage"), 3);

    // The facts come from the machine when nothing is scripted.
    sdk::DeviceFacts facts;
    facts.timeZone = "Pacific/Auckland";
    Native().SetFacts(facts);
    EXPECT_EQ(Plugin().GetTimeZone(), "Pacific/Auckland");
    EXPECT_EQ(Plugin().GetBundleId(), "com.lumbra.game");
    EXPECT_EQ(Plugin().GetVersionName(), "1.0.0");
}

TEST_F(PluginTest, ARefusedNativeCallIsLoggedAndAnsweredEmpty) {
    // The script answers with a number where the caller expects text. The mismatch must end as a
    // log line and an empty string, not as an exception in the game.
    Native().Script(NativePlugin::kDeviceUtil, "GetTimeZone", std::int32_t{5});
    engine::ScopedLogCapture capture;
    EXPECT_EQ(Plugin().GetTimeZone(), "");
    EXPECT_TRUE(capture.Contains("TT___Native call com.lumbra.plugin.DeviceUtil.GetTimeZone failed"));
}

TEST_F(PluginTest, DeviceServicesReachTheToolClass) {
    Native().RecordCalls(true);
    Plugin().LongShakePhone();
    Plugin().SendEmail("help@example.org", "hello");
    const auto& calls = Native().Calls();
    // The assertion ends the test here if a call is missing, since the lines below index into the
    // list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, NativePlugin::kLumbraTool);
    EXPECT_EQ(calls[0].method, "ShakePhone");
    // The widths are spelled out because a NativeValue carries its type: the first 30 is 64 bits
    // wide and the second 32.
    EXPECT_EQ(calls[0].arguments, (std::vector<sdk::NativeValue>{std::int64_t{30}, std::int32_t{30}}));
    EXPECT_EQ(calls[1].method, "OpenEmail");
    EXPECT_EQ(calls[1].arguments,
              (std::vector<sdk::NativeValue>{std::string("help@example.org"), std::string("hello")}));
}

TEST_F(PluginTest, TheDeviceIdIsStoredOnceAndAShortOneIsAskedForAgain) {
    Native().RecordCalls(true);
    // Two limits meet here: any id that isn't empty serves for the run, but PersistHelper stores
    // one only if it has more than ten characters.
    Native().Script(NativePlugin::kDeviceUtil, "GetUUID", std::string("short-id"));  // 8 characters
    EXPECT_EQ(Plugin().GetUDID(), "short-id");
    EXPECT_EQ(Plugin().GetUDID(), "short-id");
    EXPECT_EQ(CallsOf("GetUUID"), 1) << "kept for the run";
    EXPECT_EQ(PersistHelper::LoadUDID(), "") << "too short to store";

    Restart();
    Native().Script(NativePlugin::kDeviceUtil, "GetUUID", std::string("a-proper-device-id"));
    EXPECT_EQ(Plugin().GetUDID(), "a-proper-device-id");
    // Nothing was stored in the first run, so this run had to ask: one call then and one now make
    // 2.
    EXPECT_EQ(CallsOf("GetUUID"), 2);
    EXPECT_EQ(PersistHelper::LoadUDID(), "a-proper-device-id");

    Restart();
    Native().Script(NativePlugin::kDeviceUtil, "GetUUID", std::string("another-device-id"));
    EXPECT_EQ(Plugin().GetUDID(), "a-proper-device-id") << "the stored id wins";
    // Still 2, because the id came from the store and the plug-in was not asked in this run.
    EXPECT_EQ(CallsOf("GetUUID"), 2);
}

TEST_F(PluginTest, TheInstallKeepsTheFirstIdThePlugInGaveAcrossRuns) {
    const std::string first = Plugin().GetUDID();
    // 36 is the length of a UUID as text: 32 hex digits and 4 dashes.
    EXPECT_EQ(first.size(), 36u) << first;
    // A later run: a new plug-in, which makes a new id, and a new framework over the same store.
    engine::ProcessContext::Current().Emplace<NativePlugin>();
    Restart();
    // This shows that the new plug-in would give another id, so the match below must come from the
    // store.
    EXPECT_NE(Native().CallStatic(NativePlugin::kDeviceUtil, "GetUUID"), sdk::NativeValue(first));
    EXPECT_EQ(Plugin().GetUDID(), first);
}

TEST_F(PluginTest, WithoutAPlatformIdTheMachinesIdIsUsed) {
    Native().Script(NativePlugin::kDeviceUtil, "GetUUID", std::string());
    sdk::DeviceFacts facts;
    // Forty characters, well over the ten-character limit, so the fallback id is stored like one
    // from the platform.
    facts.deviceId = "feedfacefeedfacefeedfacefeedfacefeedface";
    Native().SetFacts(facts);
    EXPECT_EQ(Plugin().GetUDID(), facts.deviceId);
    EXPECT_EQ(PersistHelper::LoadUDID(), facts.deviceId);
}

TEST_F(PluginTest, TheAndroidAdapterIsTakenOnEveryPlatformAndAMissingOneIsPlain) {
    // No iOS adapter is registered in these tests, so the hub makes a plain DefaultNativeAdapter
    // with fixed answers and hands out the same object from then on.
    DefaultNativeAdapter& unregistered = AdapterHub::IosAdapter();
    EXPECT_EQ(typeid(unregistered), typeid(DefaultNativeAdapter));
    EXPECT_EQ(unregistered.GetLanguage(), "ZH-CN");
    EXPECT_EQ(unregistered.GetTimeZone(), "Asia/Shanghai");
    EXPECT_EQ(&AdapterHub::IosAdapter(), &unregistered) << "kept";

    DefaultNativeAdapter& taken = Plugin().adapter();
    // On a reference to a polymorphic object typeid gives the actual class, so a plain default
    // adapter would fail here.
    EXPECT_EQ(typeid(taken), typeid(AndroidNativeAdapter));
    EXPECT_EQ(&taken, &AdapterHub::AndroidAdapter());
}

TEST_F(PluginTest, NetworkStateAndMachineFacts) {
    const std::pair<engine::NetworkReachability, const char*> cases[] = {
        {engine::NetworkReachability::NotReachable, "NONE"},
        {engine::NetworkReachability::ViaLocalAreaNetwork, "WIFI"},
        {engine::NetworkReachability::ViaCarrierDataNetwork, "4G"},
    };
    for (const auto& [reachability, name] : cases) {
        // The state is read anew at each call and not kept like the facts above, so one framework
        // can go through all three.
        Native().SetReachability(reachability);
        EXPECT_EQ(DeviceInfo::netType(), name);
    }
    sdk::DeviceFacts facts;
    facts.model = "Test Box";
    facts.osVersion = "Linux 6.1";
    facts.memoryMb = 4096;
    Native().SetFacts(facts);
    EXPECT_EQ(DeviceInfo::model(), "Test Box");
    EXPECT_EQ(DeviceInfo::sysVersion(), "Linux 6.1");
    EXPECT_EQ(DeviceInfo::memorySize(), 4096);
}

TEST_F(PluginTest, StoragePathsAreUnderTheBoundDataFolderAndTheAssets) {
    engine::testing::TempFolder data;
    engine::testing::TempFolder assets;
    world->Get<engine::Resources>().SetRoot(assets.Path());
    // These paths need just the data folder, so the binding is given no store.
    const DeviceStorage::Binding binding(nullptr, data.Path(), "");
    EXPECT_EQ(GamePath::GetPersistDataPath("o_g_l_1_a"), (data / "o_g_l_1_a").string());
    EXPECT_EQ(GamePath::patchAssetsPath(), (data / "res").string());
    EXPECT_EQ(GamePath::interAssetsPath(), (assets / "res").string());
    // Joining paths blindly would let these names out of the folder: ".." climbs above it, and an
    // absolute path replaces it entirely in std::filesystem.
    for (const char* bad : {"../outside", "/etc/passwd", ""}) {
        EXPECT_THROW(GamePath::GetPersistDataPath(bad), engine::StorageError) << bad;
    }
}

}  // namespace
}  // namespace Vrel
