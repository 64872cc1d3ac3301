/*
 * Checks how game records and node transforms are saved to and loaded from files in the bound data
 * folder. Load gives a record that its saver keeps; Save marks it, and a check every five seconds
 * writes the marked ones, while pausing or quitting writes the savers whether marked or not. A
 * record file that cannot be read is set aside under a ".damaged" name and the record starts
 * fresh. Transform files go the same way in a binary layout. The savers need a DeviceStorage
 * binding for the folder and, for the scrambled kind, the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/crypto/Hex.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/json/MiJSON.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/saver/EncryptedJsonSaver.h"
#include "framework/core/saver/SaverManager.h"
#include "framework/core/saver/TransformSaver.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/support/FrameworkFixture.h"

namespace Vrel {
namespace {

// A record as a game would define one.
struct Purse : SaverData {
    int coins = 0;
    std::string name;

    // The order of the Set calls is the order in the file, and tests compare whole files with
    // kPurseText.
    MiJSONValue ToJson() const override {
        MiJSONObject object;
        object.Set("coins", coins);
        object.Set("name", name);
        return object;
    }
    void FromJson(const MiJSONValue& pJson) override {
        const auto* count = pJson["coins"].As<std::int64_t>();
        const auto* text = pJson["name"].As<std::string>();
        // Both values are checked before either is assigned, so a bad file leaves the record
        // unchanged. The exception tells the loader that the file is unreadable.
        if (count == nullptr || text == nullptr) {
            throw std::runtime_error("a purse needs \"coins\" and \"name\"");
        }
        coins = static_cast<int>(*count);
        name = *text;
    }
};

// Stands in where a test is about the settings and not about what the record holds.
struct EmptyRecord : SaverData {
    MiJSONValue ToJson() const override { return MiJSONObject{}; }
    void FromJson(const MiJSONValue&) override {}
};

constexpr const char* kSaverTestKey = "kq_7zmdra";
constexpr const char* kPurseText = R"({"coins":7,"name":"Ada"})";

class SaverTest : public testing::FrameworkFixture {
  protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        binding = std::make_unique<DeviceStorage::Binding>(nullptr, folder.Path(), kSaverTestKey);
    }
    void TearDown() override {
        // The framework goes down while the folder is still bound, in the reverse order of SetUp.
        FrameworkFixture::TearDown();
        binding.reset();
    }
    std::filesystem::path FileOf(const std::string& name) const {
        return folder.Path() / "ilcache" / (name + ".jss");
    }
    std::string Stored(const std::string& name) const { return engine::ReadFile(FileOf(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(FileOf(name)); }
    SaverManager& Saver() { return LumbraApp::Saver(); }
    // Bindings nest, so the old one ends before the new one starts.
    void Rebind(const std::string& key) {
        binding.reset();
        binding = std::make_unique<DeviceStorage::Binding>(nullptr, folder.Path(), key);
    }
    // A fresh framework on the same folder, as the next run of the program sees it.
    void Restart() {
        // The world, the folder and the binding stay; the savers and their loaded records go, so
        // the next Load has to read the file.
        LumbraApp::Detach();
        LumbraApp::Attach(*world);
        LoadScene();
    }

    // Declared before the binding so that it is destroyed after it: the folder outlives whatever
    // is bound to it.
    engine::testing::TempFolder folder;
    std::unique_ptr<DeviceStorage::Binding> binding;
};

TEST_F(SaverTest, MarkedRecordIsWrittenAtTheNextFiveSecondCheckAndReadBack) {
    auto purse = Saver().Load<Purse>("purse", SaverType::File);
    ASSERT_NE(purse, nullptr);
    EXPECT_EQ(purse->coins, 0);
    EXPECT_EQ(Saver().Load<Purse>("purse", SaverType::File), purse);  // loaded once, kept
    purse->coins = 7;
    purse->name = "Ada";
    // Six seconds take in one check, and changing the record does not mark it.
    world->Step(6);
    EXPECT_FALSE(Exists("purse"));  // not marked: nothing written

    Saver().Save("purse");
    // A name that was not loaded is ignored; the last line of this block shows that no saver is
    // made for it.
    Saver().Save("never-loaded");
    // Counted from the load, the clock goes from 6 to 9.5 seconds, short of the second check, and
    // the next step takes it to 11, past it.
    world->Step(3.5);
    EXPECT_FALSE(Exists("purse"));
    world->Step(1.5);
    ASSERT_TRUE(Exists("purse"));
    EXPECT_EQ(Stored("purse"), kPurseText);
    EXPECT_FALSE(Saver().FindSaver("purse")->IsDirty());
    EXPECT_EQ(Saver().FindSaver("never-loaded"), nullptr);

    Restart();
    const auto again = Saver().Load<Purse>("purse", SaverType::File);
    EXPECT_EQ(again->coins, 7);
    EXPECT_EQ(again->name, "Ada");
}

TEST_F(SaverTest, ScrambledFileIsTheJsonXoredWithTheKey) {
    auto purse = Saver().Load<Purse>("bag", SaverType::Encraypted);
    purse->coins = 7;
    purse->name = "Ada";
    // Writes at once, without a mark and without waiting for the check.
    Saver().FindSaver("bag")->SaveImmediately();
    // Each byte of the text is xored with the key byte at the same place, and the key starts again
    // when it runs out. The text begins with '{' and a quote, 0x7b and 0x22; with key bytes 0x6b
    // and 0x71 they give 0x10 and 0x53. Xoring again with the same key restores the text.
    const std::string expected{0x10, 0x53, 0x3c, 0x58, 0x13, 0x03, 0x17, 0x50, 0x5b, 0x5c, 0x5d, 0x7d,
                               0x59, 0x1b, 0x00, 0x01, 0x50, 0x5b, 0x49, 0x30, 0x3b, 0x56, 0x58, 0x10};
    EXPECT_EQ(Stored("bag"), expected);

    Restart();
    EXPECT_EQ(Saver().Load<Purse>("bag", SaverType::Encraypted)->name, "Ada");

    // Under another key the bytes are no record: logged with the file's name, kept aside, and
    // the record starts fresh.
    Restart();
    // The key changes after the restart, when no saver holds the record, so the Load below really
    // reads the file under the wrong key.
    Rebind("zz_9other");
    engine::ScopedLogCapture capture;
    EXPECT_EQ(Saver().Load<Purse>("bag", SaverType::Encraypted)->coins, 0);
    EXPECT_TRUE(capture.Contains("JsonServer Load Error"));
    EXPECT_TRUE(capture.Contains(FileOf("bag").string()));
    // The log names the file but must not give away either key.
    EXPECT_FALSE(capture.Contains(kSaverTestKey));
    EXPECT_FALSE(capture.Contains("zz_9other"));
    EXPECT_EQ(engine::ReadFile(FileOf("bag").string() + ".damaged"), expected);
}

TEST_F(SaverTest, UnreadableFilesGiveAFreshRecordAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A std::string, because the garbage row starts with a zero byte and needs its length given; a
    // plain C string would end there.
    const std::vector<Case> cases{
        {"empty", ""},
        {"cut", R"({"coins":7,"na)"},
        {"garbage", std::string("\x00\xff\x13", 3)},
        {"wrong-shape", "[1,2]"},
        {"wrong-kind", R"({"coins":"seven","name":"Ada"})"},
    };
    for (const Case& c : cases) {
        engine::WriteFileAtomic(FileOf(c.name), c.bytes);
        engine::ScopedLogCapture capture;
        const auto purse = Saver().Load<Purse>(c.name, SaverType::File);
        EXPECT_EQ(purse->coins, 0) << c.name;
        EXPECT_TRUE(capture.Contains("JsonServer Load Error")) << c.name;
        EXPECT_TRUE(capture.Contains(FileOf(c.name).string())) << c.name;
        // The bad file is moved, not copied, so saving the fresh record later cannot overwrite the
        // player's only data.
        EXPECT_FALSE(Exists(c.name)) << c.name;
        EXPECT_EQ(engine::ReadFile(FileOf(c.name).string() + ".damaged"), c.bytes) << c.name;
    }
    // A second bad file under the same name never replaces the first copy.
    engine::WriteFileAtomic(FileOf("empty"), "{");
    // Without a restart the saver would return the record it keeps and not look at the new file.
    Restart();
    Saver().Load<Purse>("empty", SaverType::File);
    EXPECT_EQ(engine::ReadFile(FileOf("empty").string() + ".damaged"), "");
    // The second copy gets a number, since ".damaged" is already taken by the empty first one.
    EXPECT_EQ(engine::ReadFile(FileOf("empty").string() + ".damaged.2"), "{");

    // "null" is a record that was never filled: fresh, and nothing to complain about.
    engine::WriteFileAtomic(FileOf("null"), " null\n");
    engine::ScopedLogCapture capture;
    EXPECT_EQ(Saver().Load<Purse>("null", SaverType::File)->coins, 0);
    EXPECT_FALSE(capture.Contains("JsonServer Load Error"));
    EXPECT_TRUE(Exists("null"));
}

TEST_F(SaverTest, RegistryKeepsTheFirstTypeAndDeleteRegistersAFileSaver) {
    Saver().Load<Purse>("one", SaverType::File);
    // A name keeps the saver it was first given, whatever type is asked for later. The typeid
    // check is exact, so a class derived from FileSaver would fail it.
    const FileSaver& asked = *Saver().CreateSaver("one", SaverType::Encraypted);
    EXPECT_EQ(typeid(asked), typeid(FileSaver));
    // 7 is no SaverType, so the result is null and the name stays unregistered.
    EXPECT_EQ(Saver().Load<Purse>("x", static_cast<SaverType>(7)), nullptr);
    EXPECT_EQ(Saver().FindSaver("x"), nullptr);

    engine::WriteFileAtomic(FileOf("old"), kPurseText);
    // No one has loaded "old", yet its file goes: Delete makes a file saver for the name and
    // removes the file through it.
    Saver().Delete("old");
    Saver().Delete("never-used");
    EXPECT_FALSE(Exists("old"));
    ASSERT_NE(Saver().FindSaver("never-used"), nullptr);
    world->Quit();  // it has no record, so nothing is written for it
    EXPECT_FALSE(Exists("never-used"));
    // "one" was not marked, but it has a record, and quitting writes such savers regardless.
    EXPECT_TRUE(Exists("one"));

    // Names stay inside the saver folder.
    EXPECT_ANY_THROW(Saver().CreateSaver("../escape", SaverType::File));
}

TEST_F(SaverTest, QuitAndBackgroundWriteEverySaverAndOneFailureStopsNoOther) {
    auto a = Saver().Load<Purse>("a", SaverType::File);
    auto b = Saver().Load<Purse>("b", SaverType::Encraypted);
    auto c = Saver().Load<Purse>("c", SaverType::File);
    a->coins = 1;
    b->coins = 2;
    c->coins = 3;
    // "b" cannot be written: a folder stands where its file goes.
    std::filesystem::create_directories(FileOf("b"));

    world->SetPaused(false);  // coming back writes nothing
    EXPECT_FALSE(Exists("a"));

    engine::ScopedLogCapture capture;
    // Going to the background writes at once, without marks, since the system may end a paused
    // program without a further call.
    world->SetPaused(true);
    EXPECT_EQ(Stored("a"), R"({"coins":1,"name":""})");
    EXPECT_EQ(Stored("c"), R"({"coins":3,"name":""})");
    EXPECT_TRUE(capture.Contains("saver 'b' was not written"));
    EXPECT_TRUE(capture.Contains(FileOf("b").string()));
    // A failed write keeps the mark, so the next check tries again.
    EXPECT_TRUE(Saver().FindSaver("b")->IsDirty());

    // Once the way is clear the check writes it.
    std::filesystem::remove(FileOf("b"));
    a->coins = 10;
    world->Step(5.5);
    EXPECT_TRUE(Exists("b"));
    EXPECT_FALSE(Saver().FindSaver("b")->IsDirty());
    EXPECT_EQ(Stored("a"), R"({"coins":1,"name":""})");  // not marked since

    c->coins = 30;
    // Quitting also writes the 10 set on "a" above, which the last check passed over because "a"
    // was not marked.
    world->Quit();
    EXPECT_EQ(Stored("a"), R"({"coins":10,"name":""})");
    EXPECT_EQ(Stored("c"), R"({"coins":30,"name":""})");
}

TEST_F(SaverTest, DisposeForgetsTheSaversAndTheirHooks) {
    auto a = Saver().Load<Purse>("a", SaverType::File);
    a->coins = 4;
    Saver().Save("a");
    // "a" is marked and waiting here. Dispose drops the savers and unhooks them from the clock and
    // the quit event, so neither of the two calls below writes it.
    ModuleEntry::OnEvent(ModuleState::Dispose);
    EXPECT_EQ(Saver().FindSaver("a"), nullptr);
    world->Step(6);
    world->Quit();
    EXPECT_FALSE(Exists("a"));
}

TEST_F(SaverTest, TransformFileLayout) {
    engine::GameObject& first = world->CreateObject("first");
    first.GetTransform().SetLocalPosition({1.5f, -2, 3});
    first.GetTransform().SetLocalEulerAngles({0, 90, 0});
    engine::GameObject& second = world->CreateObject("second");
    second.GetTransform().SetLocalScale({2, 0.5f, 1});

    // LoadTransform does two things: it gives the saver the nodes to write and returns what the
    // file holds.
    EXPECT_TRUE(Saver().LoadTransform("pose", {&first, &second}).empty());  // no file yet
    Saver().Save("pose");
    world->Step(5.5);
    // Count 2, then per node: position, rotation quaternion x y z (here y = sin 45°), scale.
    const std::string expected = engine::ToString(engine::HexDecode("02000000"
                                                                    "0000c03f000000c000004040"
                                                                    "00000000f304353f00000000"
                                                                    "0000803f0000803f0000803f"
                                                                    "000000000000000000000000"
                                                                    "000000000000000000000000"
                                                                    "000000400000003f0000803f")
                                                      .bytes());
    // The numbers are little-endian: 0000c03f is the float 1.5. A node takes nine floats, 36
    // bytes, and the quaternion's fourth part, w, is not stored.
    EXPECT_EQ(Stored("pose"), expected);
    // A transform saver stays marked, so moved nodes are written at every check.
    EXPECT_TRUE(Saver().FindSaver("pose")->IsDirty());
    second.GetTransform().SetLocalPosition({0, 0, 9});
    world->Step(5);
    // Byte 40 is where the second node starts: 4 for the count and 36 for the first node. Its
    // position reads 0, 0, 9, with 9 as 00001041.
    EXPECT_EQ(Stored("pose").substr(40, 12),
              engine::ToString(engine::HexDecode("000000000000000000001041").bytes()));

    Restart();
    const auto records = Saver().LoadTransform("pose", {});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].postion, (engine::Vec3{1.5f, -2, 3}));
    EXPECT_NEAR(records[0].rotation.y, 0.70710678f, 1e-7);
    EXPECT_EQ(records[1].scale, (engine::Vec3{2, 0.5f, 1}));
    // No nodes: the file is left as it is.
    Saver().Save("pose");
    world->Quit();
    // The count still says two nodes at 36 bytes each, 76 bytes in all; writing an empty node list
    // would have wiped the saved poses.
    EXPECT_EQ(Stored("pose").size(), 4u + 2 * 36);
}

TEST_F(SaverTest, RotationQuaternionFollowsZThenXThenY) {
    engine::GameObject& node = world->CreateObject("node");
    node.GetTransform().SetLocalEulerAngles({90, 90, 0});
    Saver().LoadTransform("turn", {&node});
    Saver().FindSaver("turn")->SaveImmediately();
    // Unlike Load, LoadTransform reads the file again on each call: the first call found none,
    // this one finds the record just written.
    const auto records = Saver().LoadTransform("turn", {&node});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].rotation.x, 0.5f, 1e-6);
    EXPECT_NEAR(records[0].rotation.y, 0.5f, 1e-6);
    // The sign tells the order of the turns. Half of 90° gives sine and cosine 0.7071, so each
    // part has size 0.5, and turning about x before y makes z negative; y before x would make it
    // positive.
    EXPECT_NEAR(records[0].rotation.z, -0.5f, 1e-6);
}

TEST_F(SaverTest, ShortTransformFilesAndDestroyedNodes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t records;
        bool error;
    };
    // The smallest full file: a count of 1 and 36 zero bytes, 40 bytes in all. The rows add to it
    // or cut it short.
    const std::string oneRecord = std::string("\x01\x00\x00\x00", 4) + std::string(36, '\0');
    // A count of zero or below means no nodes and is no error, and bytes after the last record are
    // ignored. A count that promises more than the file holds is an error: "huge-count" asks for
    // 2147483647 records and has none.
    const std::vector<Case> cases{
        {"zero", std::string(4, '\0'), 0, false},    {"negative", "\xff\xff\xff\xff", 0, false},
        {"trailing", oneRecord + "xyz", 1, false},   {"empty", "", 0, true},
        {"short-count", "\x01\x00", 0, true},        {"cut-record", oneRecord.substr(0, 30), 0, true},
        {"huge-count", "\xff\xff\xff\x7f", 0, true},
    };
    for (const Case& c : cases) {
        engine::WriteFileAtomic(FileOf(c.name), c.bytes);
        engine::ScopedLogCapture capture;
        EXPECT_EQ(Saver().LoadTransform(c.name, {}).size(), c.records) << c.name;
        EXPECT_EQ(capture.Contains(FileOf(c.name).string()), c.error) << c.name;
        // As with records, an unreadable file is moved away and a readable one stays where it is.
        EXPECT_EQ(Exists(c.name), !c.error) << c.name;
    }

    engine::GameObject& keep = world->CreateObject("keep");
    engine::GameObject& gone = world->CreateObject("gone");
    Saver().LoadTransform("nodes", {&gone, &keep});
    world->Destroy(gone);
    // The step lets the destruction take effect before the list is looked at.
    world->Step(0.1);
    auto& saver = dynamic_cast<TransformSaver&>(*Saver().FindSaver("nodes"));
    // The saver holds plain pointers, so a destroyed node must leave the list before the next
    // write would follow it.
    EXPECT_EQ(saver.Nodes(), (SaverNodeList{&keep}));
    saver.SaveImmediately();
    EXPECT_EQ(Stored("nodes").substr(0, 4), std::string("\x01\x00\x00\x00", 4));
}

TEST_F(SaverTest, MissingSettingsAreClearErrors) {
    Rebind("");
    try {
        Saver().Load<EmptyRecord>("secret", SaverType::Encraypted);
        // Records the failure and goes on, so the checks after this block still run.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        // The message has to name the missing setting, so that whoever sets up the game knows what
        // to fill in.
        EXPECT_NE(std::string(error.what()).find("saverKey"), std::string::npos) << error.what();
    }
    // The failed load registers nothing, so the name is free for a later try.
    EXPECT_EQ(Saver().FindSaver("secret"), nullptr);
    // Without a binding there is no data folder either, so even a plain file saver has nowhere to
    // put its file and Load throws.
    binding.reset();
    EXPECT_THROW(Saver().Load<EmptyRecord>("plain", SaverType::File), std::runtime_error);
}

}  // namespace
}  // namespace Vrel
