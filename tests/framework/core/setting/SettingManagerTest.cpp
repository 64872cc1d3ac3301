/*
 * Checks how the setting module reads its JSON resource and what its lookups return. Most tests
 * write a text into a temporary folder, point the resources at it and launch the framework, then
 * query the module through LumbraApp::Setting(). Log capture plays a large part, because bad or
 * absent data is reported in the log instead of being thrown. What the tests hold fixed is that a
 * load replaces the settings as a whole: after a failed one only the defaults remain.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/setting/SettingManager.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// Level and text must match in the same line, so a message logged at the wrong severity does not
// count.
bool AnyLineHas(const engine::ScopedLogCapture& pCapture, engine::LogLevel pLevel, const std::string& pPart) {
    for (const auto& line : pCapture.Lines()) {
        if (line.level == pLevel && line.text.find(pPart) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Joins the error lines for searching or printing; an empty result means that no error was logged.
std::string Errors(const engine::ScopedLogCapture& pCapture) {
    std::string all;
    for (const auto& line : pCapture.Lines()) {
        if (line.level == engine::LogLevel::Error) {
            all += line.text + "\n";
        }
    }
    return all;
}

class SettingManagerTest : public testing::FrameworkFixture {
  protected:
    // Has to run before LumbraApp::Init, since the launch reads the settings from whatever root
    // the resources have by then. The temporary stream closes the file before the root is
    // switched.
    void UseAssets(const std::string& pSettingText) {
        std::ofstream(folder / "NuvrelSetting.json") << pSettingText;
        world->Get<engine::Resources>().SetRoot(folder.Path());
    }

    engine::testing::TempFolder folder;
};

// The launch reads the shipped resource: every component the game integrates later finds its id.
TEST_F(SettingManagerTest, LaunchReadsTheShippedResource) {
    // Capturing starts ahead of Init so that errors logged during the launch are seen.
    engine::ScopedLogCapture capture;
    LumbraApp::Init();
    // Asked before LumbraApp::Setting() is used, so the answer depends on Init alone and not on
    // that accessor.
    ASSERT_NE(ModuleEntry::FindModule<SettingManager>(), nullptr) << "Init did not create the module";
    EXPECT_EQ(Errors(capture), "");
    SettingManager& settings = LumbraApp::Setting();
    EXPECT_EQ(settings.priority(), ModulePriorityId::kSetting);
    for (GameSettingNames name : {GameSettingNames::OneSignal, GameSettingNames::Bugly, GameSettingNames::Max,
                                  GameSettingNames::IronSource, GameSettingNames::Appsflyer}) {
        const GameSettingData* entry = settings.GetData(name);
        ASSERT_NE(entry, nullptr) << SettingNameText(name);
        // An entry with an empty first parameter would pass the null check but be of no use to the
        // component that reads it.
        EXPECT_FALSE(entry->GetParam(0).empty()) << SettingNameText(name);
    }
    // Must stop the test here, because front() on an empty list is undefined.
    ASSERT_FALSE(settings.ad().empty());
    // The first advert entry is the runtime the ad module looks for first: the ad network's.
    EXPECT_EQ(settings.ad().front()->name, GameSettingNames::IronSource);
    EXPECT_EQ(settings.game().GetChannelId(), 1001);
}

// Each oddity serves a check: Bugly appears twice to show which entry wins, Spine is in the Ad
// group without being an ad network, Max has a second parameter with both platforms, Core has no
// group or parameters, and subChannelId is absent.
constexpr const char* kFixture = R"({
  "game": { "gameId": 7, "version": 3, "channelId": 2002 },
  "allSetting": [
    { "name": "Bugly", "group": "SDK", "param": [ { "android": "first-bugly", "ios": "ios-bugly" } ] },
    { "name": "Spine", "group": "Ad", "param": [] },
    { "name": "Bugly", "group": "SDK", "param": [ { "android": "second-bugly" } ] },
    { "name": "Max", "group": "Ad", "param": [ { "android": "max-0" }, { "android": "max-1", "ios": "x" } ] },
    { "name": "Core" }
  ]
})";

TEST_F(SettingManagerTest, LookupsInALoadedResource) {
    UseAssets(kFixture);
    LumbraApp::Init();
    const SettingManager& settings = LumbraApp::Setting();

    EXPECT_EQ(settings.game().GetGameId(), 7);
    EXPECT_EQ(settings.game().GetVersion(), 3);
    EXPECT_EQ(settings.game().GetChannelId(), 2002);
    EXPECT_EQ(settings.game().GetSubChannelId(), 1001) << "an absent member keeps its default";

    struct Case {
        GameSettingNames name;
        int index;
        std::string expected;
    };
    const Case cases[] = {
        {GameSettingNames::Bugly, 0, "first-bugly"},  // the first of two entries with one name
        {GameSettingNames::Max, 1, "max-1"},          // android, whatever ios says
        {GameSettingNames::Max, 0, "max-0"},
    };
    for (const Case& c : cases) {
        // The search ends at the first entry with the name, so second-bugly is never returned.
        const GameSettingData* entry = settings.GetData(c.name);
        ASSERT_NE(entry, nullptr) << SettingNameText(c.name);
        EXPECT_EQ(entry->GetParam(c.index), c.expected) << SettingNameText(c.name) << " " << c.index;
    }
    const GameSettingData* core = settings.GetData(GameSettingNames::Core);
    ASSERT_NE(core, nullptr);
    // A group left out of the resource reads as None and is not an error.
    EXPECT_EQ(core->group, GameSettingGroup::None);

    // The Ad group in resource order, Spine included, built once.
    const auto& ad = settings.ad();
    ASSERT_EQ(ad.size(), 2u);
    EXPECT_EQ(ad[0]->name, GameSettingNames::Spine);
    EXPECT_EQ(ad[1]->name, GameSettingNames::Max);
    // isAd() on an entry goes by its group in the resource, while the static IsAd goes by the
    // name. Spine is where they differ: true here, false below.
    EXPECT_TRUE(ad[0]->isAd());
    EXPECT_EQ(&settings.ad(), &ad);
    // Whether a name is an ad network does not depend on the resource.
    EXPECT_FALSE(SettingManager::IsAd(GameSettingNames::Spine));
    // Mopub and AdTiming do not occur in the loaded text and still count as ad networks.
    for (GameSettingNames name : {GameSettingNames::Mopub, GameSettingNames::AdTiming, GameSettingNames::Max,
                                  GameSettingNames::IronSource}) {
        EXPECT_TRUE(SettingManager::IsAd(name)) << SettingNameText(name);
    }
    EXPECT_FALSE(SettingManager::IsAd(GameSettingNames::OneSignal));
}

// A component the build left out, or a parameter it did not give, is logged and reads as
// nothing; the caller goes on.
TEST_F(SettingManagerTest, MissingEntriesAndParametersAreLoggedAndEmpty) {
    UseAssets(kFixture);
    LumbraApp::Init();
    const SettingManager& settings = LumbraApp::Setting();
    // Starts after the launch, so the lines checked below come from the lookups themselves.
    engine::ScopedLogCapture capture;

    EXPECT_EQ(settings.GetData(GameSettingNames::OneSignal), nullptr);
    // An absent entry is only a warning, since a build may leave a component out. Asking an
    // existing entry for a parameter it lacks is an error.
    EXPECT_TRUE(AnyLineHas(capture, engine::LogLevel::Warning, "No setting for OneSignal in NuvrelSetting"));

    const GameSettingData* max = settings.GetData(GameSettingNames::Max);
    ASSERT_NE(max, nullptr);
    // Max has two parameters, so 0 and 1 are valid; 2 lies just past the end and -1 just before
    // the start. Both read as empty text.
    EXPECT_EQ(max->GetParam(2), "");
    EXPECT_EQ(max->GetParam(-1), "");
    EXPECT_EQ(settings.GetData(GameSettingNames::Spine)->GetParam(0), "");
    EXPECT_TRUE(AnyLineHas(capture, engine::LogLevel::Error, "Setting Max has no parameter 2 (it has 2)"));
    EXPECT_TRUE(AnyLineHas(capture, engine::LogLevel::Error, "Setting Max has no parameter -1 (it has 2)"));
    EXPECT_TRUE(AnyLineHas(capture, engine::LogLevel::Error, "Setting Spine has no parameter 0 (it has 0)"));
}

TEST_F(SettingManagerTest, WithoutTheResourceTheDefaultsStand) {
    // The folder is still empty, so the resource cannot be found under this root.
    world->Get<engine::Resources>().SetRoot(folder.Path());
    engine::ScopedLogCapture capture;
    LumbraApp::Init();
    const SettingManager& settings = LumbraApp::Setting();
    EXPECT_TRUE(AnyLineHas(capture, engine::LogLevel::Error, "Can Not Find NuvrelSetting In Resources"));
    EXPECT_EQ(settings.game().GetChannelId(), 1001);
    EXPECT_EQ(settings.game().GetGameId(), 1);
    EXPECT_TRUE(settings.ad().empty());
    // Lookups remain usable without a resource and simply find nothing.
    EXPECT_EQ(settings.GetData(GameSettingNames::Bugly), nullptr);
}

// A broken resource names its file and the place of the fault, and leaves empty settings:
// nothing of a half-read file is believed.
TEST_F(SettingManagerTest, ABrokenResourceIsNamedWithItsPlaceAndLeavesEmptySettings) {
    // place is a fragment the log must contain: a line and column for text that does not parse,
    // otherwise the path to the faulty value, with list positions counted from 0.
    struct Case {
        const char* text;
        const char* place;
    };
    // In the first row the comma after 1 is column 24, and the brace that cannot follow it is
    // column 26, the place reported. The range rows go past both ends of a 32-bit int: -2147483649
    // is one below its minimum, and 18446744073709551615 is the largest unsigned 64-bit value.
    const Case cases[] = {
        {"{ \"game\": { \"gameId\": 1, }\n}", "NuvrelSetting.json: parse error at line 1, column 26"},
        {"[1, 2]", ": /: must be an object"},
        {R"({ "game": [] })", "/game: must be an object"},
        {R"({ "game": { "channelId": "1001" } })", "/game/channelId: must be a whole number"},
        {R"({ "game": { "version": 1.5 } })", "/game/version: must be a whole number"},
        {R"({ "game": { "gameId": 99999999999 } })", "/game/gameId: is out of range"},
        {R"({ "game": { "gameId": -2147483649 } })", "/game/gameId: is out of range"},
        {R"({ "game": { "subChannelId": 18446744073709551615 } })", "/game/subChannelId: is out of range"},
        // Past what a JSON number can hold at all: the reader itself refuses it, while parsing.
        {R"({ "game": { "gameId": 1e999 } })", "NuvrelSetting.json: number overflow parsing '1e999'"},
        {R"({ "allSetting": {} })", "/allSetting: must be a list"},
        {R"({ "allSetting": [ { "name": "Max" }, 3 ] })", "/allSetting/1: must be an object"},
        {R"({ "allSetting": [ { "group": "Ad" } ] })", "/allSetting/0: missing \"name\""},
        {R"({ "allSetting": [ { "name": 23 } ] })", "/allSetting/0/name: must be a string"},
        {R"({ "allSetting": [ { "name": "Facebook" } ] })",
         "/allSetting/0/name: unknown component \"Facebook\""},
        {R"({ "allSetting": [ { "name": "Max", "group": "Ads" } ] })",
         "/allSetting/0/group: unknown group \"Ads\""},
        {R"({ "allSetting": [ { "name": "Max", "param": "key" } ] })", "/allSetting/0/param: must be a list"},
        {R"({ "allSetting": [ { "name": "Max", "param": [ { "android": 5 } ] } ] })",
         "/allSetting/0/param/0/android: must be a string"},
    };
    for (const Case& c : cases) {
        UseAssets(c.text);
        engine::ScopedLogCapture capture;
        // Attaching and loading the scene again gives each text a launch of its own within one
        // test.
        LumbraApp::Attach(*world);
        LoadScene();
        // A bad resource must not stop the launch; the fault shows up only in the log.
        ASSERT_NO_THROW(LumbraApp::Init()) << c.text;
        const std::string errors = Errors(capture);
        EXPECT_NE(errors.find("Can Not Load KivrelMobile"), std::string::npos) << c.text << "\n" << errors;
        EXPECT_NE(errors.find((folder / "NuvrelSetting.json").string()), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.place), std::string::npos) << c.text << "\n" << errors;
        const SettingManager& settings = LumbraApp::Setting();
        EXPECT_TRUE(settings.ad().empty()) << c.text;
        // In the row with the list of Max and 3, the Max entry is valid and comes before the
        // fault. Finding it here would mean that entries read before the fault were kept.
        EXPECT_EQ(settings.GetData(GameSettingNames::Max), nullptr) << c.text;
        // 1 is the default game id, so a value taken from a rejected text would show.
        EXPECT_EQ(settings.game().GetGameId(), 1) << c.text;
    }
}

// Loading again replaces what was read before, also when the new text is broken.
TEST_F(SettingManagerTest, ALaterBrokenLoadDropsTheEarlierSettings) {
    UseAssets(kFixture);
    LumbraApp::Init();
    SettingManager& settings = LumbraApp::Setting();
    ASSERT_EQ(settings.ad().size(), 2u);
    settings.Load(R"({ "allSetting": [ { "name": "IronSource", "group": "Ad" } ] })", "again.json");
    // One entry, not three: the new text replaces the old entries, and the advert list already
    // handed out once is built anew.
    ASSERT_EQ(settings.ad().size(), 1u);
    EXPECT_EQ(settings.ad()[0]->name, GameSettingNames::IronSource);
    // The lone brace fails to parse, and the IronSource entry from the successful load before it
    // must be gone as well.
    settings.Load("{", "broken.json");
    EXPECT_TRUE(settings.ad().empty());
    EXPECT_EQ(settings.GetData(GameSettingNames::IronSource), nullptr);
}

}  // namespace
}  // namespace Vrel
