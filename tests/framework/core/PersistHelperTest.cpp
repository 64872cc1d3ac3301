/*
 * Checks the stored settings by writing and reading values through static calls that go to
 * whichever store DeviceStorage has at that moment. Without a binding that is a store in memory; a
 * DeviceStorage::Binding puts a file behind the same calls until its scope ends. A missing or
 * unreadable value reads as zero or an empty string instead of throwing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/tool/PersistHelper.h"

namespace Vrel {
namespace {

TEST(PersistHelperTest, DeviceIdIsStoredOnceAndOnlyWhenLongerThanTenCharacters) {
    EXPECT_EQ(PersistHelper::LoadUDID(), "");
    PersistHelper::SaveUDID("0123456789");  // ten characters: not an id
    EXPECT_FALSE(PersistHelper::HasKey(PersistHelper::kUdidKey));
    // Eleven characters, fourteen bytes: characters are what counts.
    PersistHelper::SaveUDID("0123456789\xC3\xA9\xC3\xA9");
    EXPECT_EQ(PersistHelper::LoadUDID(), "0123456789\xC3\xA9\xC3\xA9");
    PersistHelper::SaveUDID("a-different-device-id");
    EXPECT_EQ(PersistHelper::LoadUDID(), "0123456789\xC3\xA9\xC3\xA9");
    // Spelling the key out pins its name: a renamed key would leave ids already on devices unread.
    EXPECT_EQ(PersistHelper::GetString("fxpw_umzee_5_it"), "0123456789\xC3\xA9\xC3\xA9");
}

TEST(PersistHelperTest, TypedValuesAndTheirDefaults) {
    EXPECT_EQ(PersistHelper::GetInt("coins"), 0);
    EXPECT_EQ(PersistHelper::GetString("name"), "");
    EXPECT_EQ(PersistHelper::GetFloat("volume"), 0.0f);

    PersistHelper::SetInt("coins", -42);
    PersistHelper::SetString("name", "Ada");
    PersistHelper::SetFloat("volume", 0.1f);
    EXPECT_EQ(PersistHelper::GetInt("coins"), -42);
    EXPECT_EQ(PersistHelper::GetString("name"), "Ada");
    EXPECT_EQ(PersistHelper::GetFloat("volume"), 0.1f);
    // A float is kept as its shortest text, so it reads the same wherever it is read.
    EXPECT_EQ(PersistHelper::GetString("volume"), "0.1");

    PersistHelper::Delete("coins");
    PersistHelper::Delete("never-set");
    EXPECT_FALSE(PersistHelper::HasKey("coins"));
    EXPECT_TRUE(PersistHelper::HasKey("name"));
}

TEST(PersistHelperTest, UnreadableFloatTextReadsAsZero) {
    // The whole text must be one number that fits: "1.5x" has a tail, " 2" starts with a space and
    // "1e999" overflows, which gives zero, not infinity.
    for (const char* text : {"", "abc", "1.5x", "1e999", " 2"}) {
        PersistHelper::SetString("f", text);
        EXPECT_EQ(PersistHelper::GetFloat("f"), 0.0f) << text;
    }
    PersistHelper::SetInt("f", 7);  // another kind: the store warns and gives the default
    EXPECT_EQ(PersistHelper::GetFloat("f"), 0.0f);
}

TEST(PersistHelperTest, BoundStoreIsUsedAndLetGoWhenTheBindingEnds) {
    engine::testing::TempFolder folder;
    const auto file = folder / "prefs.db";
    PersistHelper::SetInt("where", 1);  // the in-memory stand-in
    {
        // The test keeps no pointer to the store, so the file is let go with the binding and can
        // be opened again below.
        DeviceStorage::Binding binding(std::make_shared<engine::KeyValueStore>(file), folder.Path(),
                                       "key_1abcd");
        EXPECT_EQ(PersistHelper::GetInt("where"), 0);
        PersistHelper::SetInt("where", 2);
        PersistHelper::SaveUDID("device-0123456789");
        EXPECT_EQ(DeviceStorage::Of().DataDir(), folder.Path());
    }
    // The value set before the binding is back, so the two stores did not mix.
    EXPECT_EQ(PersistHelper::GetInt("where"), 1);
    EXPECT_FALSE(DeviceStorage::Of().HasDataDir());
    EXPECT_THROW(DeviceStorage::Of().DataDir(), std::runtime_error);
    // The file is free again and kept what was written.
    engine::KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("where"), 2);
    EXPECT_EQ(reopened.GetString(PersistHelper::kUdidKey), "device-0123456789");
}

}  // namespace
}  // namespace Vrel
