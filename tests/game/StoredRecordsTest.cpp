/*
 * Fills a store file with the records of a player some way into the game, spoils one record,
 * starts the game again and checks what was reported, repaired and kept. MakePlayer writes the
 * records, Read takes snapshots of them, and DamageInteger or DamageText changes one in the store
 * while the running game keeps its values in memory. Snapshots have to be taken before the
 * restart, because a start may rewrite what it finds. The store, the clock and the GameData
 * singleton are shared by all steps of a test, so a case that needs a player rebuilds all three.
 * The last test leaves the records whole and pushes the recovery settings and the clock to their
 * limits instead.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TempFolder.h"
#include "support/PlayerFixture.h"

namespace lumbra {
namespace {

using namespace std::string_literals;
using engine::KeyValueStore;

// What a key holds, as far as the store's readers can tell.
struct Held {
    // Empty when the key holds nothing. Read fills at most one of the two members below, the one
    // that matches this kind.
    std::optional<KeyValueStore::ValueKind> kind;
    std::optional<std::int32_t> number;
    std::optional<std::string> text;

    // Compares the kind as well as the value, so the integer 41 and the text "41" differ. Without
    // that, a value restored under the wrong kind would pass as kept.
    bool operator==(const Held&) const = default;
};

std::string Describe(const Held& held) {
    if (!held.kind) {
        return "nothing";
    }
    // The text is cut at 80 characters because the huge userId is a megabyte long and would flood
    // the failure message.
    return std::string(KeyValueStore::KindName(*held.kind)) +
           (held.number ? " " + std::to_string(*held.number) : "") +
           (held.text ? " \"" + held.text->substr(0, 80) + "\"" : "");
}

// A key left out of this list is neither damaged nor compared after the damage of another, so a
// new integer record has to be added here to be covered.
std::vector<std::string> IntegerRecords() {
    std::vector<std::string> keys{
        "InstallDate", "lastLoginDate", "3002",   "3003",     "spinTimesLeft", "specialBall",  "level",
        "spin",        "cannoUse",      "boxUse", "wheelUse", "totalSun",      "totalAdTimes", "recoverTime"};
    for (int kind = 0; kind < GameData::kArcadeKinds; ++kind) {
        keys.push_back("arcade" + std::to_string(kind));
    }
    return keys;
}

// DamageText tells these apart by name and treats whatever is not one of the first three as
// lottoData, so a text record added here needs its own branches there.
const std::vector<std::string> kTextRecords{"userId", "recoverStamp", "levelUnlock", "lottoData"};

// What each kind of damage writes depends on the record: Truncated leaves an integer key with an
// empty text, but a text key with the first half of its own text.
enum class Damage { Truncated, Garbage, WrongKind, Huge, Negative, Deleted };

const char* Name(Damage damage) {
    switch (damage) {
        case Damage::Truncated:
            return "truncated";
        case Damage::Garbage:
            return "garbage";
        case Damage::WrongKind:
            return "wrong kind";
        case Damage::Huge:
            return "huge";
        case Damage::Negative:
            return "negative";
        case Damage::Deleted:
            return "deleted";
    }
    // Reached only by a value outside the enumerators. As the switch has no default label,
    // compilers that check enum switches can point out a new Damage without a name.
    return "?";
}

// The player's currencies and progress on a device store file, damaged one record at a time.
class StoredRecords : public testing::PlayerFixture {
  protected:
    void SetUp() override {
        // The file store is put in place before the base fixture sets up, so that setup already
        // runs against the file.
        Store = KeyValueStore(mFolder / "playerprefs.db");
        PlayerFixture::SetUp();
    }
    void TearDown() override {
        PlayerFixture::TearDown();
        // Runs after the base fixture has finished with the store, and replaces the file store
        // while mFolder, a member of the fixture, still exists.
        Store = KeyValueStore::InMemory();
    }

    // A player some way into the game: every record holds something a new player's does not.
    void MakePlayer() {
        // One test calls this many times, so the earlier case is wiped first. A ".damaged" copy
        // left behind could otherwise satisfy Kept in a later case, and a GameData left alive
        // would carry its values over.
        Store.DeleteAll();
        GameData::ResetInstance();
        NowMs = kStartMs;
        GameManager::TimeNow = Utils::GetDateTimeByStamp(NowMs);
        Bind();
        GameData& data = Data();
        data.InitGameData();
        data.Coin.AddValue(68'000, ShowType::Nil);
        data.Ticket.AddValue(37, ShowType::Nil);
        data.AddArcadeBall(12, 4);
        data.AddArcadeBall(0, 5);
        data.AddArcadeBall(3, 2);
        for (int kind = 0; kind < GameData::kArcadeKinds; ++kind) {
            data.AddArcadeBall(kind, 1);
        }
        for (int i = 0; i < 8; ++i) {
            // A failed ASSERT returns from MakePlayer only; the calling test goes on and its later
            // failures then follow from this one.
            ASSERT_TRUE(data.DoStartSpin());
        }
        data.CannoUseTimes.AddValue();
        data.BoxUseTimes.AddValue();
        data.WheelUseTimes.AddValue();
        data.CurrentLevel.AddValue();
        data.CurrentLevel.AddValue();
        // Comes after the level has moved on and before card 0 is marked: the write to OverTurn[0]
        // needs a list with at least one card in it.
        data.ResetCardsState();
        data.LevelUnlockData.OverTurn[0] = 1;
        data.LevelUnlockData.Step = 1;
        data.SaveLevelUnlockData();
        // The lotto data and the ad count are set as plain fields here, so each is also written to
        // its record by hand; otherwise the store would not hold them.
        data.LottoData.DailyData = {70, "entry-70"};
        Store.SetString("lottoData", data.LottoData.ToJson());
        data.TotalAdTimesLeft = 41;
        Store.SetInt("totalAdTimes", 41);
        // Ten seconds pass at once and then ten more one by one, with a save after each, so the
        // last save happens 20 seconds after kStartMs.
        NowMs += 10'000;
        for (int i = 0; i < 10; ++i) {
            NowMs += 1000;
            data.SaveSpinRecoverData();
        }
    }

    Held Read(const std::string& key) const {
        Held held{Store.KindOf(key), {}, {}};
        // The kind is asked first and only the matching reader is called, so a snapshot of a
        // damaged record never reads it as the wrong kind.
        if (held.kind == KeyValueStore::ValueKind::Int) {
            held.number = Store.TryGetInt(key);
        } else if (held.kind == KeyValueStore::ValueKind::String) {
            held.text = Store.TryGetString(key);
        }
        return held;
    }

    // A value past 32 bits under an integer key: only an outside editor of the file can write it.
    void StoreWide(const std::string& key) {
        // Swapping in a memory store lets go of the file before SQLite opens it directly; the file
        // is opened again at the end so that later reads see the changed value.
        Store = KeyValueStore::InMemory();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((mFolder / "playerprefs.db").c_str(), &db), SQLITE_OK);
        // The value 5000000000 is above 2147483647, the largest 32-bit integer. The key is cast
        // because SQLite never finds a text equal to a blob. An UPDATE that matches no row still
        // returns SQLITE_OK, so the record must already exist. The key is not escaped and must not
        // contain a quote.
        const std::string sql =
            "UPDATE key_values SET value = 5000000000 WHERE key = CAST('" + key + "' AS BLOB)";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        Store = KeyValueStore(mFolder / "playerprefs.db");
    }

    void DamageInteger(const std::string& key, Damage damage) {
        switch (damage) {
            case Damage::Truncated:
                Store.SetString(key, "");
                break;
            case Damage::Garbage:
                // The s suffix keeps the full length of ten bytes. As a plain C string the value
                // would end at the zero byte, after its first character.
                Store.SetString(key, "\xff\x00\x13garbage"s);
                break;
            case Damage::WrongKind:
                // Writes the right number as text, so that the kind is the only thing wrong with
                // it.
                Store.SetString(key, std::to_string(Store.GetInt(key)));
                break;
            case Damage::Huge:
                StoreWide(key);
                break;
            case Damage::Negative:
                Store.SetInt(key, std::numeric_limits<std::int32_t>::min());
                break;
            case Damage::Deleted:
                Store.DeleteKey(key);
                break;
        }
    }

    void DamageText(const std::string& key, Damage damage) {
        const std::string text = Store.GetString(key);
        // Each value has the form its record calls for and is extreme only in size: a megabyte of
        // text, the largest 64-bit stamp, a Step no integer type can hold, or the largest 32-bit
        // day.
        const auto huge = [&]() -> std::string {
            if (key == "userId") {
                return std::string(1 << 20, 'f');
            }
            if (key == "recoverStamp") {
                return "9223372036854775807";
            }
            if (key == "levelUnlock") {
                return R"({"OverTurn":[1,0],"Color":[0,0],"Light":[0,0],"Step":1e30,"CanbeUplocked":false})";
            }
            return R"({"DailyData":{"DayOfYear":2147483647,"Value":"x"},"WeekData":{"DayOfYear":-1,"Value":""},)"
                   R"("MonthData":{"DayOfYear":-1,"Value":""}})";
        };
        const auto negative = [&]() -> std::string {
            if (key == "userId") {
                return "-1";
            }
            if (key == "recoverStamp") {
                // The smallest 64-bit integer still parses as a number, but negating it or
                // subtracting from it would overflow.
                return "-9223372036854775808";
            }
            if (key == "levelUnlock") {
                return R"({"OverTurn":[-2147483648,0],"Color":[0,0],"Light":[0,0],"Step":-1,"CanbeUplocked":false})";
            }
            return R"({"DailyData":{"DayOfYear":-2147483648,"Value":"x"},"WeekData":{"DayOfYear":-1,"Value":""},)"
                   R"("MonthData":{"DayOfYear":-1,"Value":""}})";
        };
        switch (damage) {
            case Damage::Truncated:
                // Half of a JSON object lacks its closing brace and no longer parses, whereas half
                // of a run of digits still reads as a smaller number.
                Store.SetString(key, text.substr(0, text.size() / 2));
                break;
            case Damage::Garbage:
                Store.SetString(key, "\xff\x00\x13garbage"s);
                break;
            case Damage::WrongKind:
                Store.SetInt(key, 68'000);
                break;
            case Damage::Huge:
                Store.SetString(key, huge());
                break;
            case Damage::Negative:
                Store.SetString(key, negative());
                break;
            case Damage::Deleted:
                Store.DeleteKey(key);
                break;
        }
    }

    // Whether what `key` held is still there or kept aside under one of its ".damaged" names.
    bool Kept(const std::string& key, const Held& before) const {
        if (Read(key) == before) {
            return true;
        }
        // The names tried are ".damaged", ".damaged.2" and ".damaged.3". A Held without a kind
        // would match any of them that is free, so a deleted record cannot be checked this way.
        for (int copy = 1; copy <= 3; ++copy) {
            const std::string aside = key + ".damaged" + (copy == 1 ? "" : "." + std::to_string(copy));
            if (Read(aside) == before) {
                return true;
            }
        }
        return false;
    }

    engine::testing::TempFolder mFolder;
};

// Each pair of record and damage gets a fresh player and two starts: the first has to report the
// damage and lose nothing, the second has to find nothing wrong.
TEST_F(StoredRecords, EveryDamagedRecordIsNamedAndNothingIsLostForGood) {
    std::vector<std::string> records = IntegerRecords();
    records.insert(records.end(), kTextRecords.begin(), kTextRecords.end());
    // What a start rewrites by design, or may refill after damage elsewhere, is not progress.
    const auto bookkeeping = [](const std::string& key) {
        // These keys are left out only when another record is the damaged one; they still take
        // their own turn at being damaged.
        return key == "lastLoginDate" || key == "recoverStamp" || key == "recoverTime" ||
               key == "totalAdTimes" || key == "InstallDate";
    };
    for (const std::string& key : records) {
        const bool textRecord =
            std::find(kTextRecords.begin(), kTextRecords.end(), key) != kTextRecords.end();
        for (Damage damage : {Damage::Truncated, Damage::Garbage, Damage::WrongKind, Damage::Huge,
                              Damage::Negative, Damage::Deleted}) {
            SCOPED_TRACE("\"" + key + "\" " + Name(damage));
            MakePlayer();
            // Filled in the order of records, so before[i] belongs to records[i] in the comparison
            // below.
            std::vector<Held> before;
            for (const std::string& record : records) {
                before.push_back(Read(record));
            }
            if (textRecord) {
                DamageText(key, damage);
            } else {
                DamageInteger(key, damage);
            }
            const Held damaged = Read(key);
            // Taken from the running game, which the damage in the store has not touched, so it is
            // the true count even when spinTimesLeft is the damaged record.
            const std::int32_t spins = Data().SpinTimes.Value;

            engine::ScopedLogCapture log;
            GameData& back = Restart(1000);
            EXPECT_TRUE(back.IsGameDataInitSuccess) << "the game starts";
            EXPECT_FALSE(back.IsNewPlayer) << "a returning player stays one";
            bool named = false;
            for (const auto& line : log.Lines()) {
                // The quotes are part of the search: without them an error about "spinTimesLeft"
                // would also count as naming "spin".
                named = named || (line.level == engine::LogLevel::Error &&
                                  line.text.find("\"" + key + "\"") != std::string::npos);
            }
            EXPECT_TRUE(named) << "an error names the record";
            // A damaged value still in its place needs no copy, and a deleted one left nothing to
            // copy.
            if (damage != Damage::Deleted && Read(key) != damaged) {
                EXPECT_TRUE(Kept(key, damaged)) << "the damaged value is kept aside: " << Describe(damaged);
            }
            for (std::size_t i = 0; i < records.size(); ++i) {
                const std::string& other = records[i];
                if (other == key || bookkeeping(other)) {
                    continue;
                }
                if (other == "spinTimesLeft") {
                    EXPECT_GE(back.SpinTimes.Value, spins) << "spins only recover";
                    continue;
                }
                EXPECT_TRUE(Kept(other, before[i]))
                    << "\"" << other << "\" was " << Describe(before[i]) << ", now " << Describe(Read(other));
            }
            // The 68,000 coins added by MakePlayer are a lower bound unless the coin record itself
            // was damaged; then the balance only must not be negative.
            EXPECT_GE(back.Coin.Value, key == "3002" ? 0 : 68'000);

            // The repair is stored: the next start has nothing to report.
            engine::ScopedLogCapture again;
            Restart(1000);
            for (const auto& line : again.Lines()) {
                EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
            }
        }
    }
}

TEST_F(StoredRecords, ANewPlayersDamagedLeftoversAreKeptAsideBeforeTheyAreWrittenOver) {
    // One leftover has the wrong kind and the other a negative number. Both must be readable under
    // their ".damaged" names in their original kind, while the player starts with the default 20
    // spins.
    Store.SetString("spinTimesLeft", "garbage");
    Store.SetInt("totalAdTimes", -4);
    engine::ScopedLogCapture log;
    Data().InitGameData();
    EXPECT_TRUE(Data().IsNewPlayer) << "nothing but leftovers: still a new player";
    EXPECT_EQ(Data().SpinTimes.Value, 20);
    EXPECT_EQ(Store.GetString("spinTimesLeft.damaged"), "garbage");
    EXPECT_EQ(Store.GetInt("totalAdTimes.damaged"), -4);
    EXPECT_TRUE(log.Contains("Stored \"spinTimesLeft\""));
    EXPECT_TRUE(log.Contains("Stored \"totalAdTimes\""));
}

// Table values are checked where the tables are read; the recovery arithmetic must not overflow
// whatever they hold, nor whatever the device clock says (the sanitizer build checks it).
TEST_F(StoredRecords, RecoveryArithmeticHoldsAtTheLimits) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The time and limit are written into GameConfig directly, past the checks made when tables
    // are read; awayMs moves the clock between two starts and may be negative.
    struct Case {
        std::int32_t recoverTime;
        std::int32_t recoverLimit;
        std::int64_t awayMs;
    };
    // At one second per spin, 250,000,000,000,000 ms would earn 250,000,000,000 spins, far more
    // than 32 bits hold. Going back by kStartMs leaves the clock at 23,000 ms, the time the test
    // itself has added. Half of the 64-bit maximum leaves room for the addition to NowMs.
    const Case cases[] = {
        {kMin, 20, 1000},        {kMax, 20, 1000},
        {300, kMax, 1000},       {1, kMax, 250'000'000'000'000},
        {kMax, kMax, -kStartMs}, {300, 20, std::numeric_limits<std::int64_t>::max() / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recoverTime) + " s, limit " + std::to_string(c.recoverLimit) +
                     ", away " + std::to_string(c.awayMs) + " ms");
        MakePlayer();
        Data().GameConfig.RecoverTime = c.recoverTime;
        Data().GameConfig.RecoverLimit = c.recoverLimit;
        ASSERT_TRUE(Data().DoStartSpin());
        for (int i = 0; i < 3; ++i) {
            NowMs += 1000;
            Data().SaveSpinRecoverData();
        }
        const std::int32_t spins = Data().SpinTimes.Value;
        GameData::ResetInstance();
        NowMs += c.awayMs;
        Bind();
        // The new GameData comes with its own GameConfig, so the limits are set again before
        // InitGameData; otherwise the start would run with the defaults.
        Data().GameConfig.RecoverTime = c.recoverTime;
        Data().GameConfig.RecoverLimit = c.recoverLimit;
        Data().InitGameData();
        EXPECT_GE(Data().SpinTimes.Value, spins) << "spins are never taken away";
        EXPECT_GE(Data().RecoverSpinTimeLeft, 0);
        for (int i = 0; i < 3; ++i) {
            NowMs += 1000;
            Data().SaveSpinRecoverData();
        }
        EXPECT_GE(Data().RecoverSpinTimeLeft, 0) << "the countdown never runs below zero";
    }
}

}  // namespace
}  // namespace lumbra
