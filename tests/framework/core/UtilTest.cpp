/*
 * Checks the small helpers for time text, random picks, strings, colours, lists, files and scene
 * nodes by comparing results with worked values. Most tests are plain calls without shared state;
 * the node test at the end needs a world and so uses the framework fixture. Helpers given unusable
 * input are expected to return a neutral value, such as an empty list, the default colour or null,
 * and some of them also write a log line. The file test works in a folder of its own under the
 * build directory, which it clears before and after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "framework/core/module/TransformHub.h"
#include "framework/core/util/ArrayUtil.h"
#include "framework/core/util/ColorUtil.h"
#include "framework/core/util/FileHelper.h"
#include "framework/core/util/RandomTool.h"
#include "framework/core/util/StringUtil.h"
#include "framework/core/util/TimeUtil.h"
#include "framework/core/util/TransUtil.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

TEST(TimeUtilTest, CountdownTexts) {
    // 125 is 2 * 60 + 5. 3725 is 1 h 2 min 5 s, and FormatSecond drops the hour, so both give the
    // same text. The leading space is part of the result.
    EXPECT_EQ(TimeUtil::FormatSecond(125), " 02:05");
    EXPECT_EQ(TimeUtil::FormatSecond(3725), " 02:05");  // minutes within the hour
    EXPECT_EQ(TimeUtil::FormatSecond2(3725), " 01:02:05");
    EXPECT_EQ(TimeUtil::FormatZero(10), "10");
    EXPECT_EQ(TimeUtil::FormatZero(7), "07");
    EXPECT_EQ(TimeUtil::GetMin(3600), 0);
}

TEST(TimeUtilTest, StampsAreUtcSinceTheEpochInTheirUnitAndTodayMatchesTheDateText) {
    // Bounds from the same clock the stamps read: std::time reads a coarser clock that can still
    // show the last second when the stamps already show the next one.
    const auto wallMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const std::int64_t beforeMs = wallMs();
    // The stamps are taken between two readings of the clock, so they must lie within those bounds
    // however long the calls take.
    const std::int64_t millis = TimeUtil::GetUTCTimeMills();
    const int seconds = TimeUtil::GetUTCTimeStamp();
    const std::string today = TimeUtil::GetToday();
    const std::time_t before = static_cast<std::time_t>(beforeMs / 1000);
    const std::string date = TimeUtil::GetDateStr(static_cast<int>(before));
    const std::int64_t afterMs = wallMs() + 1;  // the stamps round to the nearest millisecond
    const std::time_t after = static_cast<std::time_t>(afterMs / 1000);
    // Milliseconds, not seconds or microseconds, and counted from 1970 UTC rather than local time.
    EXPECT_GE(millis, beforeMs);
    EXPECT_LE(millis, afterMs);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    if (before == after) {  // not across a second (or a midnight) boundary
        ASSERT_EQ(date.size(), 10u) << date;
        // Positions 0 to 3, 5 to 6 and 8 to 9 of the date hold year, month and day; joined without
        // separators they must equal today's text.
        EXPECT_EQ(today, date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2));
    }
    // 365 days after the epoch is 1 January 1971, as 1970 had no leap day. Only year and month are
    // compared, because the local day can be the 1st or the 2nd.
    EXPECT_EQ(TimeUtil::GetDateStr(365 * 86400 + 43200).substr(0, 8), "1971-01-")
        << "1 January 1971 at noon UTC, seen from any zone";
}

TEST(RandomToolTest, WeightsDecideTheOdds) {
    // Without any positive weight there is nothing to draw, and the result is index 0, the same as
    // a real pick of the first entry. Callers cannot tell the two apart.
    const int none[] = {0, 0};
    EXPECT_EQ(RandomTool::RandomWeight(none), 0u);
    EXPECT_EQ(RandomTool::RandomWeight({}), 0u);
    const int oneThree[] = {1, 3};
    int ones = 0;
    for (int i = 0; i < 4000; ++i) {
        ones += RandomTool::RandomWeight(oneThree) == 1 ? 1 : 0;
    }
    // Weight 3 of a total of 4 gives 0.75. Over 4000 draws the standard deviation is about 0.007,
    // so a margin of 0.05 hardly ever fails by chance.
    EXPECT_NEAR(ones / 4000.0, 0.75, 0.05);
    const int onlyLast[] = {0, 0, 5};
    EXPECT_EQ(RandomTool::RandomWeight(onlyLast), 2u);
    EXPECT_EQ(RandomTool::Range(3, 3), 3);
    const std::string guid = RandomTool::RandomGUID();
    EXPECT_TRUE(::testing::internal::RE::FullMatch(
        guid, "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
    const int weights[] = {0, 7, 0};
    const int ids[] = {10, 20, 30};
    // Only index 1 has weight, so the id at the same index, 20, must come back. The two lists are
    // matched by position.
    EXPECT_EQ(RandomTool::RandomToId(weights, ids), 20);
}

TEST(NumberChooseTest, EveryValueOnceBeforeAnyRepeats) {
    NumberChoose choose;
    // Before SetData there is nothing to pick from, and -1 says so.
    EXPECT_EQ(choose.CirclePick(), -1);
    // The upper bound is excluded: 5 to 10 means the five values 5 to 9. Five picks that fill a
    // set of five cannot contain a repeat.
    choose.SetData(5, 10);
    std::set<int> seen;
    for (int i = 0; i < 5; ++i) {
        seen.insert(choose.CirclePick());
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
    RandomChoose<std::string> words({"a", "b"});
    // Both picks are dereferenced without a check, which is fine only because the list has two
    // words. An empty list gives nullopt, as the last line shows.
    std::set<std::string> picked{*words.CirclePick(), *words.CirclePick()};
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_EQ(RandomChoose<int>({}).CirclePick(), std::nullopt);
}

TEST(StringUtilTest, ExponentsBecomePlainDecimals) {
    // The decimal point is moved within the text: 1.5E-05 shifts five places left to 0.000015, and
    // 1.50E-01 keeps its trailing zero. Text without a usable exponent, or with one as large as
    // 99999, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"1.5E-05", "0.000015"}, {"2e3", "2000"},  {"-1.25E+1", "-12.5"},
        {"1.50E-01", "0.150"},   {"12.5", "12.5"}, {"", ""},
        {"abcE", "abcE"},        {"1e", "1e"},     {"1E99999", "1E99999"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StringUtil::ChangeEToF(text), expected) << text;
    }
    EXPECT_EQ(StringUtil::ToTitleCase("lotto"), "Lotto");
    EXPECT_EQ(UIUtil::WrapSize(30, "x"), "<size=30>x</size>");
    EXPECT_EQ(UIUtil::WrapColor("FF0000", "x"), "<color=#FF0000>x</color>");
}

TEST(ColorUtilTest, HtmlColoursRoundTripAndBadTextIsWhite) {
    const engine::Color red = ColorUtil::HtmlToRGB("FF000080");
    EXPECT_FLOAT_EQ(red.r, 1);
    EXPECT_FLOAT_EQ(red.g, 0);
    // 0x80 is 128, so alpha is 128 / 255, about 0.502.
    EXPECT_NEAR(red.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(ColorUtil::ColorToHtmlRGBA(red), "FF000080");
    // A leading # is optional and digits may be in either case; the output is upper case without
    // the #.
    EXPECT_EQ(ColorUtil::ColorToHtmlRGB(ColorUtil::HtmlToRGB("#1a2B3c")), "1A2B3C");
    EXPECT_EQ(ColorUtil::HtmlToRGB("zz0000"), engine::Color{});
    // Three-digit shorthand is not expanded; it counts as bad text.
    EXPECT_EQ(ColorUtil::HtmlToRGB("FFF"), engine::Color{});
}

TEST(ArrayUtilTest, SumsAveragesAndRanges) {
    const int values[] = {1, 5, 9};
    EXPECT_EQ(ArrayUtil::SumList(values), 15);
    // Three entries of 33 add up to 99, so callers must not rely on a total of 100.
    EXPECT_EQ(ArrayUtil::GetAvgList(3), (std::vector<int>{33, 33, 33}));
    EXPECT_TRUE(ArrayUtil::GetAvgList(0).empty());
    EXPECT_EQ(ArrayUtil::GetRange(5, values), 1u);
    // A value above the whole list gives 0, which is also the index of the first entry.
    EXPECT_EQ(ArrayUtil::GetRange(50, values), 0u);
    std::vector<int> to{7, 7, 7, 7};
    // The destination takes the length of the source, so the two extra sevens disappear. ResetList
    // then zeroes the values and keeps the length.
    ArrayUtil::Copy(std::vector<int>{1, 2}, to);
    EXPECT_EQ(to, (std::vector<int>{1, 2}));
    ArrayUtil::ResetList(to);
    EXPECT_EQ(to, (std::vector<int>{0, 0}));
}

TEST(FileHelperTest, PathsPatternsAndCopies) {
    // A slash already at the end of a part is not doubled, and one at the end of the last part is
    // kept.
    EXPECT_EQ(FileHelper::CombinePath({"a/", "b", "c"}), "a/b/c");
    EXPECT_EQ(FileHelper::CombinePath({"a", "b/"}), "a/b/");
    const FilerPattern pattern(".png|.jpg");
    EXPECT_EQ(pattern.mCount, 2);
    EXPECT_TRUE(pattern.Contains("x.jpg"));
    EXPECT_FALSE(pattern.Contains("x.txt"));

    namespace fs = std::filesystem;
    const fs::path root = fs::path(LUMBRA_BINARY_DIR) / "framework-file-helper";
    // An interrupted earlier run may have left files here that would upset the checks.
    fs::remove_all(root);
    fs::create_directories(root / "src");
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the copy starts.
    std::ofstream(root / "src" / "a.png") << "new";
    std::ofstream(root / "src" / "b.txt") << "text";
    fs::create_directories(root / "dest");
    std::ofstream(root / "dest" / "a.png") << "old";
    // The last argument decides about overwriting: with false the existing a.png keeps its old
    // content, with true it is replaced.
    FileHelper::CopyFileWithFormat(root / "src", root / "dest", pattern, false);
    std::string content;
    std::ifstream(root / "dest" / "a.png") >> content;
    EXPECT_EQ(content, "old");
    FileHelper::CopyFileWithFormat(root / "src", root / "dest", pattern, true);
    std::ifstream(root / "dest" / "a.png") >> content;
    EXPECT_EQ(content, "new");
    EXPECT_FALSE(fs::exists(root / "dest" / "b.txt"));
    FileHelper::DelFileWithFormat(root / "src", pattern);
    EXPECT_FALSE(fs::exists(root / "src" / "a.png"));
    EXPECT_TRUE(fs::exists(root / "src" / "b.txt"));

    engine::ScopedLogCapture capture;
    FileHelper::CopyFileWithFormat(root / "missing", root / "dest", pattern, true);
    EXPECT_TRUE(capture.Contains("Can Not Found " + (root / "missing").string()));
    fs::remove_all(root);
}

class SceneNodeTest : public testing::FrameworkFixture {};

TEST_F(SceneNodeTest, NodeHelpersAndPoolAnchors) {
    engine::GameObject& root = world->CreateObject("Root");
    engine::GameObject& a = world->CreateObject("A", &root);
    world->CreateObject("A1", &a);
    world->CreateObject("B", &root);
    std::vector<std::string> order;
    // Depth first, a node before its own children, and the root itself is not visited.
    TransUtil::ForChild(root, [&](engine::GameObject& node) { order.push_back(node.Name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "B"}));

    engine::GameObject& moved = world->CreateObject("Moved");
    moved.GetTransform().SetLocalPosition({3, 4, 5});
    // With 1 as the last argument the node becomes the first child, ahead of A and B, and its
    // local x of 3 is reset to 0.
    TransUtil::SetParent(moved, &root, 1);
    EXPECT_EQ(&root.Child(0), &moved);
    EXPECT_EQ(moved.GetTransform().LocalPosition().x, 0);

    EXPECT_EQ(TransformHub::poolUI(), nullptr);  // no UI root yet
    // The UI anchor is created under this root on the first request; later calls return the same
    // node.
    TransformHub::SetRootUI(&root);
    engine::GameObject* poolUI = TransformHub::poolUI();
    ASSERT_NE(poolUI, nullptr);
    EXPECT_EQ(poolUI->Name(), "PoolUI");
    EXPECT_EQ(poolUI->Parent(), &root);
    EXPECT_EQ(poolUI->Layer(), TransUtil::kUILayer);
    EXPECT_EQ(TransformHub::poolUI(), poolUI);
    engine::GameObject* poolScene = TransformHub::poolScene();
    ASSERT_NE(poolScene, nullptr);
    // Nodes taken from the old scene are not used past this point. The scene anchor also carries
    // the name PoolUI, so Find can return it.
    LoadScene();
    EXPECT_EQ(world->Find("PoolUI"), poolScene);  // kept across the scene change

    engine::GameObject& holder = world->CreateObject("Holder");
    engine::ScopedLogCapture capture;
    EXPECT_EQ(TransUtil::InstatiateOne(nullptr, &holder), nullptr);
    EXPECT_TRUE(capture.Contains(" InstatiateOne pPrefab == null"));
    const auto prefab = engine::Template::Parse(R"({ "name": "Item", "children": [ { "name": "Label" } ] })",
                                                "Objects/Item.json");
    // Without a sibling made earlier the item would be child 0 anyway, and the MoveToFirst check
    // below would prove nothing.
    world->CreateObject("First", &holder);
    engine::GameObject* item = TransUtil::InstatiateOne(&prefab, &holder);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Parent(), &holder);
    EXPECT_EQ(TransUtil::Find<engine::Component>(*item, "Missing"), nullptr);
    EXPECT_EQ(TransUtil::GetChild<engine::Component>(*item, 3), nullptr);
    TransUtil::MoveToFirst(*item);
    EXPECT_EQ(&holder.Child(0), item);

    engine::GameObject& parent = world->CreateObject("Parent");
    world->CreateObject("C1", &parent);
    world->CreateObject("C2", &parent);
    TransUtil::ClearChild(parent);
    // The count is read after a frame, so the check holds whether the children go at once or at
    // the end of a frame.
    Frames(1);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

}  // namespace
}  // namespace Vrel
