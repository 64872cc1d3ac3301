/*
 * Exercises KeyValueStore through its public calls: typed reads and writes, deletion, prefix
 * listing, key copying, reopening, and the refusal of files it cannot use. Tests about behaviour
 * alone use an in-memory store, while those about persistence, damage, locking or file modes work
 * on a file inside a TempFolder of their own. There, a store is usually closed by ending an inner
 * scope before the file is reopened or altered. FillStore and ExpectRefusedAndUntouched carry the
 * damage tests, and Tamper edits the file through SQLite directly to produce contents that the
 * setters do not write.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/ScopedUmask.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

using testing::TempFolder;
using namespace std::string_literals;

// The last operation a case performs on its key; Nothing means the key is deleted, not that it was
// never touched.
enum class Written { Nothing, Int, Float, String };

TEST(KeyValueStore, AKeyAnswersOnlyForTheTypeItWasLastWrittenWith) {
    struct Case {
        Written written;
        bool intFound, floatFound, stringFound;
    };
    const Case cases[] = {
        {Written::Nothing, false, false, false},
        {Written::Int, true, false, false},
        {Written::Float, false, true, false},
        {Written::String, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.written));
        KeyValueStore store = KeyValueStore::InMemory();
        // Every key starts as another type, so the last write must replace the type, not add one.
        store.SetString("k", "old");
        // 99 differs from the 7 of the Int case, so a stale integer cannot pass for the new one.
        // For the Float case, for example, GetInt("k", -1) must give -1; a 99 there would mean
        // that the old row outlived the change of type.
        store.SetInt("k", 99);
        switch (c.written) {
            case Written::Nothing:
                store.DeleteKey("k");
                break;
            case Written::Int:
                store.SetInt("k", 7);
                break;
            case Written::Float:
                store.SetFloat("k", 2.5f);
                break;
            case Written::String:
                store.SetString("k", "seven");
                break;
        }
        EXPECT_EQ(store.HasKey("k"), c.written != Written::Nothing);
        // Each default differs from the value written, so a default and a stored value cannot be
        // confused. The calls further down leave the default out and expect 0, 0.0f and the empty
        // string.
        EXPECT_EQ(store.GetInt("k", -1), c.intFound ? 7 : -1);
        EXPECT_EQ(store.GetFloat("k", -1.0f), c.floatFound ? 2.5f : -1.0f);
        EXPECT_EQ(store.GetString("k", "none"), c.stringFound ? "seven" : "none");
        EXPECT_EQ(store.GetInt("k"), c.intFound ? 7 : 0);
        EXPECT_EQ(store.GetFloat("k"), c.floatFound ? 2.5f : 0.0f);
        EXPECT_EQ(store.GetString("k"), c.stringFound ? "seven" : "");
    }
}

TEST(KeyValueStore, KeysAreExactByteStrings) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("Coin", 1);
    store.SetInt("coin", 2);
    // The s suffix keeps the bytes after the NUL: the key is three bytes long. Cut at the NUL it
    // would be stored as "a", which the HasKey("a") check below rules out.
    store.SetInt("a\0b"s, 3);
    store.SetInt("", 4);
    EXPECT_EQ(store.GetInt("Coin"), 1);
    EXPECT_EQ(store.GetInt("coin"), 2);
    EXPECT_EQ(store.GetInt("a\0b"s), 3);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt(""), 4);
    EXPECT_FALSE(store.HasKey("COIN"));
}

TEST(KeyValueStore, DeleteKeyAndDeleteAll) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetInt("a", 1);
    store.SetString("b", "2");
    store.SetFloat("c", 3.0f);
    store.DeleteKey("a");
    // Deleting a key that does not exist must pass quietly, without an exception.
    store.DeleteKey("never-written");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    // Writing after DeleteAll shows that the store was emptied but is still usable.
    store.SetInt("a", 5);
    EXPECT_EQ(store.GetInt("a"), 5);
}

// The prefix range must neither leak neighbours (a key one byte past the prefix, the prefix's
// own bytes with a 0xff tail) nor miss keys whose next byte is low or high.
TEST(KeyValueStore, StringsWithPrefixAreExactlyThoseUnderItInKeyOrder) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetString("q/2", "two");
    store.SetString("q/10", "ten");
    store.SetString("q/\xff"s, "high");
    store.SetString("q/\0"s, "nul");
    store.SetString("q0", "neighbour");
    store.SetString("q", "bare");
    store.SetInt("q/int", 4);
    // Byte order decides the sequence: after "q/" come 0x00, '1', '2' and 0xff, so "q/10" precedes
    // "q/2". "q/int" is missing because it holds an integer, "q" is shorter than the prefix, and
    // "q0" is the first key past the range, since '0' is the byte after '/'.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"q/\0"s, "nul"}, {"q/10", "ten"}, {"q/2", "two"}, {"q/\xff"s, "high"}};
    EXPECT_EQ(store.StringsWithPrefix("q/"), expected);

    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the 'a' would become part of the second \xff.
    store.SetString(
        "\xff\xff"
        "a"s,
        "x");
    store.SetString("\xff\xff"s, "y");
    store.SetString("\xfe"s, "below");
    // A prefix of 0xff bytes has no last byte that can be raised by one to form an upper bound, so
    // the range has to be open at the top. The two matches are the bare prefix and the one
    // followed by 'a'; "\xfe" sorts below them.
    EXPECT_EQ(store.StringsWithPrefix("\xff\xff"s).size(), 2u);
    // The empty prefix matches each of the six string keys under or beside "q" and the three high
    // ones, which makes nine; "q/int" is again left out for its type.
    EXPECT_EQ(store.StringsWithPrefix("").size(), 9u) << "every string key";
}

TEST(KeyValueStore, DeleteKeysRemovesTheWholeBatchAndSurvivesReopening) {
    TempFolder folder;
    const auto file = folder.Path() / "batch.db";
    {
        KeyValueStore store(file);
        for (int i = 0; i < 300; ++i) {
            store.SetString("e/" + std::to_string(i), "v");
        }
        std::vector<std::string> keys;
        // Picks the even numbers 0 to 298, which is 150 of the 300 keys, so the odd ones remain
        // for the count after reopening.
        for (int i = 0; i < 300; i += 2) {
            keys.push_back("e/" + std::to_string(i));
        }
        // An absent key in the middle of real work must not make the rest of the batch fail.
        keys.push_back("never-written");
        store.DeleteKeys(keys);
        // An empty batch is valid too and must remove nothing.
        store.DeleteKeys({});
    }
    KeyValueStore store(file);
    const auto left = store.StringsWithPrefix("e/");
    ASSERT_EQ(left.size(), 150u);
    for (const auto& [key, value] : left) {
        EXPECT_EQ(std::stoi(key.substr(2)) % 2, 1) << key;
    }
    store.SetInt("after", 1);
    EXPECT_EQ(store.GetInt("after"), 1) << "the connection is out of its transaction";
}

// Every value kind at its awkward extremes, read back after the file was closed and reopened.
TEST(KeyValueStore, ValuesSurviveReopeningExactly) {
    TempFolder folder;
    // None of the three folders in between exists yet, so opening the store has to create them
    // all.
    const auto file = folder / "not" / "yet" / "there" / "prefs.db";
    // Holds a NUL and bytes that are not valid UTF-8, so the value survives only if it is kept by
    // length and without any text conversion.
    const std::string binary = "\0\xff\xfe ok \xc3("s;
    // Serves as both key and value below; it would end a quoted SQL literal if either were pasted
    // into a statement instead of bound.
    const std::string injection = "x'); DROP TABLE key_values; --";
    // Far larger than any SQLite page, so the value has to be spread over several pages and joined
    // again.
    const std::string large(300000, 'L');
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        KeyValueStore store(file);
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetFloat("negativeZero", -0.0f);
        store.SetFloat("infinity", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", nan);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("plain", 0.1f);
        store.SetString("binary", binary);
        store.SetString("empty", "");
        store.SetString(injection, injection);
        store.SetString("large", large);
        store.SetInt("deleted", 1);
        store.DeleteKey("deleted");
    }
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    // -0.0f compares equal to 0.0f, so only the sign bit shows that it was kept. The default of
    // 1.0f has its sign clear, so a missing key fails here as well.
    EXPECT_TRUE(std::signbit(store.GetFloat("negativeZero", 1.0f)));
    EXPECT_EQ(store.GetFloat("infinity"), -std::numeric_limits<float>::infinity());
    // A NaN is unequal even to itself, which leaves the bit pattern as the thing to compare.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("nan")), std::bit_cast<std::uint32_t>(nan));
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("plain"), 0.1f);
    EXPECT_EQ(store.GetString("binary"), binary);
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string must win over the default; together with HasKey this separates "empty"
    // from "absent".
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString(injection), injection);
    EXPECT_EQ(store.GetString("large"), large);
    EXPECT_FALSE(store.HasKey("deleted"));
    EXPECT_EQ(store.File(), file);
}

TEST(KeyValueStore, SaveMovesTheLogIntoTheMainFile) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    KeyValueStore store(file);
    for (int i = 0; i < 50; ++i) {
        store.SetInt("k" + std::to_string(i), i);
    }
    // SQLite names the write-ahead log after the database file with "-wal" added.
    const auto log = file.string() + "-wal";
    ASSERT_GT(std::filesystem::file_size(log), 0u) << "the store is expected to run with a write-ahead log";
    store.Save();
    // The log has to be present and empty: file_size throws for a file that does not exist, so a
    // removed log would fail here too. The read that follows shows the rows are still reachable.
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    EXPECT_EQ(store.GetInt("k49"), 49);
}

// All threads share one store object but use their own key prefix, so a wrong value points to a
// mix-up inside the store and not to two writers racing for one key.
TEST(KeyValueStore, WritersOnSeveralThreadsAllLand) {
    TempFolder folder;
    KeyValueStore store(folder / "prefs.db");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string key = std::to_string(t) + "/" + std::to_string(i);
                store.SetInt(key, i);
                // A failed ASSERT returns from this lambda only, so the thread still ends normally
                // and can be joined. Each of the 200 keys is checked here by its writer; the loop
                // after the joins looks at the last key of each thread.
                ASSERT_EQ(store.GetInt(key, -1), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(store.GetInt(std::to_string(t) + "/199", -1), 199);
    }
}

// Fills a store with enough rows to span many pages, so that damage lands inside its data.
void FillStore(const std::filesystem::path& file) {
    KeyValueStore store(file);
    for (int i = 0; i < 300; ++i) {
        store.SetString("key" + std::to_string(i), std::string(500, static_cast<char>('a' + i % 26)));
    }
    // Moves the rows out of the log into the main file, so that a test which cuts or overwrites
    // that file really hits them.
    store.Save();
}

// Opens the store and expects the constructor itself to throw StoreDamagedError, before any key is
// read. Another exception type is not caught and fails the calling test. The message must contain
// both the path and expectedCause, and the main file must hold the same bytes afterwards.
void ExpectRefusedAndUntouched(const std::filesystem::path& file, const std::string& expectedCause) {
    const std::string before = ReadFile(file);
    try {
        KeyValueStore store(file);
        ADD_FAILURE() << "opened a damaged store";
    } catch (const StoreDamagedError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(expectedCause), std::string::npos) << message;
    }
    EXPECT_EQ(ReadFile(file), before) << "a damaged store must be left as it was";
}

TEST(KeyValueStore, AFileThatIsNotADatabaseIsReportedAndLeftAlone) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::string noise(8192, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    WriteFileAtomic(file, noise);
    ExpectRefusedAndUntouched(file, "not a database");

    // A readable text file is refused in the same way as noise, not taken for an empty store.
    WriteFileAtomic(file, "{\"Coin\": 3}\n");
    ExpectRefusedAndUntouched(file, "not a database");
}

TEST(KeyValueStore, ATruncatedDatabaseIsReportedAndLeftAlone) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    FillStore(file);
    // The start of the file is intact, so it still passes for a database; the missing second half
    // has to be noticed, and the cause is now "damaged" instead of "not a database".
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    ExpectRefusedAndUntouched(file, "damaged");
}

TEST(KeyValueStore, ADatabaseWithOverwrittenPagesIsReportedAndLeftAlone) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    FillStore(file);
    std::string bytes = ReadFile(file);
    // Scribble over the second page (the first page of the table's tree), leaving the header valid.
    std::mt19937 random(99);
    for (std::size_t i = 4096; i < 8192 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(random());
    }
    WriteFileAtomic(file, bytes);
    // Asks only for the quoted path in the message, and for no particular wording of the cause.
    ExpectRefusedAndUntouched(file, "'" + file.string() + "'");
}

// Executes SQL on the store's file behind its back, as an outside editor of the file would.
void Tamper(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which AForeignTableOfTheSameNameIsReported relies on. A
    // failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(KeyValueStore, ValuesOfTheWrongShapeGiveTheDefaultAndAWarning) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    {
        // This store must be gone before Tamper runs, because an open store keeps the file locked,
        // as AFileInUseIsReportedAsBusyNotDamaged expects.
        KeyValueStore store(file);
        store.SetInt("text", 1);
        store.SetInt("huge", 1);
        store.SetFloat("real", 1.0f);
        store.SetString("number", "1");
    }
    // Only the value column changes, so each row keeps the kind its setter recorded and the two no
    // longer agree. 5000000000 is a proper SQL integer but exceeds the 32-bit maximum of
    // 2147483647, and even a plain SQL real counts as the wrong shape for a float. The CAST is
    // needed because keys are stored as blobs, and in SQLite a blob never equals a text.
    Tamper(file,
           "UPDATE key_values SET value = 'abc' WHERE key = CAST('text' AS BLOB);"
           "UPDATE key_values SET value = 5000000000 WHERE key = CAST('huge' AS BLOB);"
           "UPDATE key_values SET value = 1.5 WHERE key = CAST('real' AS BLOB);"
           "UPDATE key_values SET value = 12 WHERE key = CAST('number' AS BLOB);");
    ScopedLogCapture log;
    KeyValueStore store(file);
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.GetInt("huge", -1), -1);
    EXPECT_EQ(store.GetFloat("real", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("number", "d"), "d");
    EXPECT_TRUE(log.Contains("'huge'"));
    EXPECT_TRUE(log.Contains(file.string()));
}

TEST(KeyValueStore, AReadOfAnotherKindNamesTheKeyAndBothKinds) {
    KeyValueStore store = KeyValueStore::InMemory();
    store.SetString("3002", "68000");
    store.SetInt("level", 2);
    store.SetFloat("volume", 0.5f);
    ScopedLogCapture log;
    // "68000" would parse as a number, yet no conversion takes place: the stored kind alone
    // decides, and the caller gets its default.
    EXPECT_EQ(store.GetInt("3002", -1), -1);
    EXPECT_TRUE(log.Contains("key '3002' is stored as a string but read as an integer")) << "what was found";
    EXPECT_EQ(store.GetString("level", "d"), "d");
    EXPECT_TRUE(log.Contains("key 'level' is stored as an integer but read as a string"));
    // The Try form reports a mismatch as nullopt but still logs it like the Get form.
    EXPECT_EQ(store.TryGetInt("volume"), std::nullopt);
    EXPECT_TRUE(log.Contains("key 'volume' is stored as a float but read as an integer"));
    // Remembers the number of lines so far; the two reads of an absent key below must not add to
    // it.
    const std::size_t reported = log.Lines().size();
    EXPECT_EQ(store.TryGetInt("missing"), std::nullopt);
    EXPECT_EQ(store.GetString("missing", "d"), "d");
    EXPECT_EQ(log.Lines().size(), reported) << "an absent key is not damage";

    EXPECT_EQ(store.KindOf("3002"), KeyValueStore::ValueKind::String);
    EXPECT_EQ(store.KindOf("level"), KeyValueStore::ValueKind::Int);
    EXPECT_EQ(store.KindOf("volume"), KeyValueStore::ValueKind::Float);
    EXPECT_EQ(store.KindOf("missing"), std::nullopt);
    EXPECT_EQ(store.TryGetInt("level"), 2);
    EXPECT_EQ(store.TryGetString("3002"), "68000");
}

TEST(KeyValueStore, CopyKeyKeepsEvenAnUnreadableValueExactly) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    {
        KeyValueStore store(file);
        store.SetInt("coins", 1);
        store.SetString("text", "a\0b"s);
    }
    // Prepares two rows that the typed getters cannot deliver: an integer outside the 32-bit
    // range, and a row whose kind, 9, belongs to none of the types, which KindOf later reports as
    // Other.
    Tamper(file,
           "UPDATE key_values SET value = 5000000000 WHERE key = CAST('coins' AS BLOB);"
           "INSERT INTO key_values VALUES(CAST('foreign' AS BLOB), 9, 'x')");
    {
        KeyValueStore store(file);
        store.SetInt("coins.damaged", 3);
        EXPECT_TRUE(store.CopyKey("coins", "coins.damaged")) << "replaces what the target held";
        EXPECT_TRUE(store.CopyKey("text", "text.damaged"));
        EXPECT_TRUE(store.CopyKey("foreign", "foreign.damaged"));
        // A missing source is reported by the return value, and the target must not come into
        // being.
        EXPECT_FALSE(store.CopyKey("missing", "missing.damaged"));
        EXPECT_FALSE(store.HasKey("missing.damaged"));
        EXPECT_EQ(store.KindOf("foreign.damaged"), KeyValueStore::ValueKind::Other);
        EXPECT_EQ(store.TryGetString("text.damaged"), "a\0b"s);
        EXPECT_EQ(store.TryGetInt("coins.damaged"), std::nullopt) << "still the out-of-range value";
        store.SetInt("coins", 0);  // the repair leaves the copy alone
    }
    // The store reads the copy as nullopt, which does not show what the row holds. Plain SQLite
    // does: kind 1, as SetInt recorded it, and the full 5000000000.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT kind, value FROM key_values WHERE key = CAST('coins.damaged' AS BLOB)",
                           -1, &query, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(query, 0), 1);
    EXPECT_EQ(sqlite3_column_int64(query, 1), 5'000'000'000);
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

TEST(KeyValueStore, AForeignTableOfTheSameNameIsReported) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    // The table has the expected name but other columns, so a check for the name alone would let
    // it through.
    Tamper(file, "CREATE TABLE key_values(name TEXT)");
    try {
        KeyValueStore store(file);
        ADD_FAILURE() << "opened a store with a foreign schema";
    } catch (const StorageError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

TEST(KeyValueStore, AFileInUseIsReportedAsBusyNotDamaged) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    KeyValueStore first(file);
    first.SetInt("Coin", 5);
    try {
        // The second open happens while the first store is alive in the same process, and must
        // throw instead of sharing the file.
        KeyValueStore second(file);
        ADD_FAILURE() << "two stores opened the same file";
    } catch (const StorageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find("locked"), std::string::npos) << message;
        EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
        // StoreDamagedError is also a StorageError, so the catch above would accept it; the cast
        // makes sure that the plain kind was thrown.
        EXPECT_EQ(dynamic_cast<const StoreDamagedError*>(&error), nullptr)
            << "a busy file must not be set aside";
    }
    // The failed second open must not have disturbed the first store's data or its ability to
    // write.
    EXPECT_EQ(first.GetInt("Coin"), 5);
    first.SetInt("Coin", 6);
    EXPECT_EQ(first.GetInt("Coin"), 6);
}

TEST(KeyValueStore, TheStoreItsLogAndItsNewFoldersAreOwnerOnlyWhateverTheUmask) {
    TempFolder folder;
    testing::ScopedUmask permissive(0);
    const auto file = folder / "data" / "prefs.db";
    {
        KeyValueStore store(file);
        for (int i = 0; i < 20; ++i) {
            store.SetInt("k" + std::to_string(i), i);
        }
        // Looked at while the store is open, since SQLite normally removes the log when the last
        // connection closes.
        ASSERT_TRUE(std::filesystem::exists(file.string() + "-wal"));
        EXPECT_EQ(testing::ModeOf(file), testing::kOwnerOnlyFile);
        EXPECT_EQ(testing::ModeOf(file.string() + "-wal"), testing::kOwnerOnlyFile);
        EXPECT_EQ(testing::ModeOf(folder / "data"), testing::kOwnerOnlyFolder);
    }

    // Files an earlier build left readable by everyone are tightened when the store opens.
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    // Puts an empty log in place so there is one whose mode can be loosened. It holds no rows, so
    // k19 below has to come from the main file.
    WriteFileAtomic(file.string() + "-wal", "");
    std::filesystem::permissions(file.string() + "-wal", std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetInt("k19"), 19);
    EXPECT_EQ(testing::ModeOf(file), testing::kOwnerOnlyFile);
    EXPECT_EQ(testing::ModeOf(file.string() + "-wal"), testing::kOwnerOnlyFile);
}

TEST(KeyValueStore, AFolderThatCannotBeCreatedIsReported) {
    TempFolder folder;
    // A regular file now stands where the store would need a folder, so creating the path must
    // fail and surface as StorageError.
    WriteFileAtomic(folder / "plain-file", "x");
    EXPECT_THROW(KeyValueStore(folder / "plain-file" / "prefs.db"), StorageError);
}

}  // namespace
}  // namespace engine
