#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/data/LevelUnlockData.h"
#include "game/data/LevelWriteJournal.h"
#include "game/data/LottoData.h"
#include "game/lotto/LottoDate.h"
#include "game/lotto/LottoPurchase.h"

namespace lumbra {
namespace {

// Reads `text` as one kind of record: whether a record came back, and the error otherwise.
using Reader = std::function<bool(const std::string& text, std::string& error)>;

template <class Record>
Reader ReaderOf() {
    return
        [](const std::string& text, std::string& error) { return Record::FromJson(text, error).has_value(); };
}

constexpr const char* kCards =
    R"({"OverTurn":[1,0],"Color":[0,0],"Light":[0,1],"Step":3,"CanbeUplocked":true})";

// Each stored record refuses a text that is not JSON, lacks a member, or fails a check of its
// own, and says which; a nested record's refusal is named by the member that holds it.
TEST(StoredRecordRead, AWrongRecordIsRefusedWithAnErrorNamingWhatWasWrong) {
    struct Case {
        const char* name;
        Reader read;
        std::string text;
        const char* says;
    };
    const std::string journal = R"({"Level":2,"Cards":)" + std::string(kCards) +
                                R"(,"Coin":5,"Arcade":[0,0,0,0,0,0,0,0,0,0,0,0],"Sun":1,"Spins":4})";
    const Case cases[] = {
        {"cards of unequal lists", ReaderOf<LevelUnlockData>(),
         R"({"OverTurn":[1,0],"Color":[0],"Light":[0,1],"Step":3,"CanbeUplocked":true})",
         "the card lists differ in length"},
        {"cards' step past its range", ReaderOf<LevelUnlockData>(),
         R"({"OverTurn":[],"Color":[],"Light":[],"Step":-1,"CanbeUplocked":true})", "Step is -1"},
        {"cards not JSON", ReaderOf<LevelUnlockData>(), "{\"OverTurn\":[1,", "parse error"},
        {"a journal whose cards are wrong", ReaderOf<LevelWriteJournal>(),
         R"({"Level":2,"Cards":{"OverTurn":[1],"Color":[],"Light":[1],"Step":0,"CanbeUplocked":false},)"
         R"("Coin":5,"Arcade":[0,0,0,0,0,0,0,0,0,0,0,0],"Sun":1,"Spins":4})",
         "Cards: the card lists differ in length"},
        {"a journal of eleven arcade counts", ReaderOf<LevelWriteJournal>(),
         R"({"Level":2,"Cards":)" + std::string(kCards) +
             R"(,"Coin":5,"Arcade":[0,0,0,0,0,0,0,0,0,0,0],"Sun":1,"Spins":4})",
         "Arcade is not a list of 12 counts"},
        {"a purchase of another kind", ReaderOf<PendingLottoPurchase>(),
         R"({"Name":"monthly","Cost":1,"Held":0,"At":7})", "Name \"monthly\" is neither daily nor week"},
        {"a lotto date on an eighth day", ReaderOf<LottoDateData>(), R"({"Week":3,"Day":7})", "Day is 7"},
        {"lotto data without its week", ReaderOf<LottoData>(),
         R"({"DailyData":{"DayOfYear":3,"Value":"x"},"MonthData":{"DayOfYear":3,"Value":"x"}})", "WeekData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.read(c.text, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The same records, well formed, are read.
    std::string error;
    EXPECT_TRUE(ReaderOf<LevelUnlockData>()(kCards, error)) << error;
    EXPECT_TRUE(ReaderOf<LevelWriteJournal>()(journal, error)) << error;
    EXPECT_TRUE(ReaderOf<PendingLottoPurchase>()(R"({"Name":"week","Cost":1,"Held":0,"At":7})", error))
        << error;
}

}  // namespace
}  // namespace lumbra
