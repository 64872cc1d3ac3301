/*
 * Checks that typed values written through EngineLocalStorage come back unchanged, and that
 * unreadable entries give an empty optional, one error line and a copy kept aside. The fixture
 * wraps one in-memory KeyValueStore in the storage under test and keeps its own pointer to it, so
 * a test can plant raw text underneath and inspect what was really written. Storage calls return
 * tasks, which AwaitNow turns into plain results. Log lines are read through ScopedLogCapture,
 * which has to exist before the call it observes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "logevents/TaskTestSupport.h"
#include "logevents/common/DependencyContainer.h"
#include "logevents/common/EngineLocalStorage.h"
#include "logevents/common/EngineLogger.h"
#include "logevents/common/IocContainer.h"

namespace QuorexCloud {
namespace {

using testing_support::AwaitNow;

// A nested list, a number and a string together exercise the conversions below; the defaulted
// equality lets whole records be compared inside an optional.
struct Record {
    std::string DeviceId;
    int Level = 1;
    std::vector<std::string> Groups;
    bool operator==(const Record&) const = default;
};
// Members deliberately out of alphabetical order, so a store that sorts them shows.
void to_json(nlohmann::ordered_json& json, const Record& record) {
    // ordered_json keeps insertion order, whereas the library's default json type sorts members by
    // name, so this order is what the exact text comparison in the round-trip test relies on.
    json = {{"DeviceId", record.DeviceId}, {"Level", record.Level}, {"Groups", record.Groups}};
}
void from_json(const nlohmann::ordered_json& json, Record& record) {
    // at() throws when a member is absent and get_to() throws on a wrong type, so a record of the
    // wrong shape fails here instead of being half accepted.
    json.at("DeviceId").get_to(record.DeviceId);
    json.at("Level").get_to(record.Level);
    json.at("Groups").get_to(record.Groups);
}

class EngineLocalStorageTest : public testing::Test {
  protected:
    void SetUp() override {
        // The container is put in place before the logger is registered into it; TearDown removes
        // it again so that no registration carries over to the next test.
        IocContainer::SetContainer(std::make_shared<DependencyContainer>());
        IocContainer::RegisterInstance<ILogger, EngineLogger>(std::make_shared<EngineLogger>());
    }
    void TearDown() override { IocContainer::SetContainer(nullptr); }

    // Must stay declared above storage: members are initialized in declaration order, and storage
    // is built from this pointer.
    std::shared_ptr<engine::KeyValueStore> store =
        std::make_shared<engine::KeyValueStore>(engine::KeyValueStore::InMemory());
    EngineLocalStorage storage{store};
};

TEST_F(EngineLocalStorageTest, ValuesRoundTripAsTheirJsonText) {
    const Record record{"device-1", 4, {"a", "b"}};
    AwaitNow<void>(storage.Set("record", record));
    AwaitNow<void>(storage.Set("count", 42));
    AwaitNow<void>(storage.Set("name", std::string("quoted \"name\"")));
    // 9007199254740993 is 2^53 + 1, which a double cannot represent, so a detour through floating
    // point would come back as ...992 and fail.
    AwaitNow<void>(storage.Set("list", std::vector<long long>{1, 9007199254740993LL}));

    EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>("record")), record);
    EXPECT_EQ(AwaitNow<std::optional<int>>(storage.Get<int>("count")), 42);
    EXPECT_EQ(AwaitNow<std::optional<std::string>>(storage.Get<std::string>("name")), "quoted \"name\"");
    EXPECT_EQ(AwaitNow<std::optional<std::vector<long long>>>(storage.Get<std::vector<long long>>("list")),
              (std::vector<long long>{1, 9007199254740993LL}));
    EXPECT_EQ(store->GetString("count"), "42");
    EXPECT_EQ(store->GetString("record"), R"({"DeviceId":"device-1","Level":4,"Groups":["a","b"]})")
        << "members in declaration order";
}

TEST_F(EngineLocalStorageTest, RecordsStoredInAnotherMemberOrderStillRead) {
    // What earlier builds wrote: members sorted by name.
    store->SetString("record", R"({"DeviceId":"old","Groups":["x"],"Level":7})");
    // Members are looked up by name, so Groups standing before Level makes no difference to the
    // result.
    EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>("record")), (Record{"old", 7, {"x"}}));
}

TEST_F(EngineLocalStorageTest, MissingOrEmptyKeysGiveNothingWithoutComplaint) {
    engine::ScopedLogCapture capture;
    store->SetString("empty", "");
    store->SetInt("number", 5);  // an integer setting is not a JSON record

    EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>("absent")), std::nullopt);
    EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>("empty")), std::nullopt);
    // Has to be checked before the "number" key is read, because that read adds the one line
    // counted below.
    EXPECT_TRUE(capture.Lines().empty());
    // A key of another kind gives nothing too, but that is damage or a fault: it is said, and
    // the value is kept aside before a caller writes a record over it.
    EXPECT_EQ(AwaitNow<std::optional<int>>(storage.Get<int>("number")), std::nullopt);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("key:number is not a text; it is kept as number.damaged"));
    // The copy keeps its kind as well as its value: it is still readable as an integer.
    EXPECT_EQ(store->GetInt("number.damaged"), 5);
}

TEST_F(EngineLocalStorageTest, UnreadableTextIsReportedOnceAndLosesNothingElse) {
    AwaitNow<void>(storage.Set("good", Record{"kept", 2, {}}));
    // Three different failures: the first text ends in the middle of an object, the second is
    // valid JSON but holds 17 where DeviceId needs a string, and the third is no JSON at all.
    const std::map<std::string, std::string> bad{
        {"truncated", R"({"DeviceId":"x",)"},
        {"wrongType", R"({"DeviceId":17,"Level":1,"Groups":[]})"},
        {"notJson", "hello"},
    };
    for (const auto& [key, text] : bad) {
        store->SetString(key, text);
        // A fresh capture for each key, so the count of one line covers this read alone.
        engine::ScopedLogCapture capture;

        EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>(key)), std::nullopt) << key;

        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 1u) << key;
        EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(lines[0].text.starts_with("Local storage error, key:" + key + ", json:" + text +
                                              "\n error message:"))
            << lines[0].text;
        EXPECT_GT(lines[0].text.size(),
                  ("Local storage error, key:" + key + ", json:" + text + "\n error message:").size())
            << "the failure's own message follows";
        EXPECT_EQ(store->GetString(key), text) << "the stored text is left for inspection";
        EXPECT_EQ(store->GetString(key + ".damaged"), text) << "and kept aside before anyone replaces it";
        EXPECT_TRUE(lines[0].text.ends_with("; the text is kept as " + key + ".damaged")) << lines[0].text;
        (void)AwaitNow<std::optional<Record>>(storage.Get<Record>(key));
        // The second read meets text that already has its copy, so no numbered sibling appears
        // beside it.
        EXPECT_FALSE(store->HasKey(key + ".damaged.2")) << "reading it again keeps one copy";
    }
    EXPECT_EQ(AwaitNow<std::optional<Record>>(storage.Get<Record>("good")), (Record{"kept", 2, {}}));
}

TEST_F(EngineLocalStorageTest, SavedValuesSurviveReopeningTheStore) {
    const auto folder = std::filesystem::path(LUMBRA_BINARY_DIR) / "logevents-storage-test";
    // Clears what an interrupted earlier run may have left; otherwise an old record could satisfy
    // the check without anything being saved now.
    std::filesystem::remove_all(folder);
    const auto file = folder / "settings.db";
    {
        // The test keeps no pointer of its own to this store, so nothing here holds it past the
        // end of the block, before the same file is opened again.
        EngineLocalStorage onDisk(std::make_shared<engine::KeyValueStore>(file));
        AwaitNow<void>(onDisk.Set("record", Record{"disk", 3, {"g"}}));
        AwaitNow<void>(onDisk.Save());
    }
    EngineLocalStorage reopened(std::make_shared<engine::KeyValueStore>(file));
    EXPECT_EQ(AwaitNow<std::optional<Record>>(reopened.Get<Record>("record")), (Record{"disk", 3, {"g"}}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace QuorexCloud
