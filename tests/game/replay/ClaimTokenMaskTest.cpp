/*
 * Feeds service replies through ClaimTokenMask and checks what comes out. In the reply that lists
 * a player's wins the ids must be replaced, and one mask object must keep giving the same
 * replacement for the same id. Replies from other addresses, or with another shape, must come back
 * byte for byte.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/replay/ClaimTokenMask.h"

namespace lumbra {
namespace {

constexpr const char* kWins = "http://127.0.0.1:9/lottery/userWin?appId=1&accountId=2";
constexpr const char* kFirst = "9f86d081884c7d659a2feaa0c55ad015";
constexpr const char* kSecond = "a3f390d88e4c41f2747bfa2f1b5f87db";

// Builds a reply with two wins that differ in id and value, so that a test can tell the entries
// apart and swap the ids.
std::string WinsReply(const std::string& first, const std::string& second) {
    return nlohmann::ordered_json{{"Code", 0},
                                  {"Message", "ok"},
                                  {"Data",
                                   {{{"Id", first}, {"AssetCode", "cash"}, {"AssetValue", 5}},
                                    {{"Id", second}, {"AssetCode", "cash"}, {"AssetValue", 1}}}}}
        .dump();
}

TEST(ClaimTokenMask, TheWinsListKeepsAStandInForEachTokenAndEverythingElse) {
    ClaimTokenMask mask;
    const std::string once = mask.Masked(kWins, WinsReply(kFirst, kSecond));
    EXPECT_EQ(once.find(kFirst), std::string::npos) << once;
    EXPECT_EQ(once.find(kSecond), std::string::npos) << once;
    const auto reply = nlohmann::ordered_json::parse(once);
    const std::string firstStandIn = reply["Data"][0]["Id"];
    const std::string secondStandIn = reply["Data"][1]["Id"];
    // The replacement is as long as the 32-character tokens above.
    EXPECT_EQ(firstStandIn.size(), 32u);
    EXPECT_NE(firstStandIn, secondStandIn);
    EXPECT_EQ(reply["Data"][0]["AssetValue"], 5);
    EXPECT_EQ(reply["Code"], 0);
    // The same token later in the session gets the same stand-in, so a replay asks the same.
    const auto again = nlohmann::ordered_json::parse(mask.Masked(kWins, WinsReply(kSecond, kFirst)));
    EXPECT_EQ(again["Data"][0]["Id"], secondStandIn);
    EXPECT_EQ(again["Data"][1]["Id"], firstStandIn);
}

TEST(ClaimTokenMask, OtherRepliesAndBodiesThatAreNotAListOfWinsPassUnchanged) {
    ClaimTokenMask mask;
    const std::string wins = WinsReply(kFirst, kSecond);
    // The first two send a real wins list to other paths, one of which merely begins with userWin.
    // The other three use the right address with text that is not JSON, no Data at all, and Data
    // that is an object instead of a list.
    const struct {
        const char* url;
        std::string body;
    } cases[] = {
        {"http://127.0.0.1:9/lottery/winners?appId=1", wins},
        {"http://127.0.0.1:9/lottery/userWinners", wins},
        {kWins, "not json"},
        {kWins, R"({"Code":1,"Message":"down"})"},
        {kWins, R"({"Data":{"Id":"x"}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mask.Masked(c.url, c.body), c.body) << c.url << " " << c.body;
    }
}

}  // namespace
}  // namespace lumbra
