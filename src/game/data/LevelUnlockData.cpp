/*
 * Turns a level's card progress into JSON text and back. Fresh gives the starting state, and
 * FromJson hands its checks to ReadStoredRecord, which turns a failed one into an empty result and
 * an error text. The three card lists run in parallel, one entry per card, so a record gets
 * through only when their lengths agree.
 */
#include "game/data/LevelUnlockData.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/data/StoredJson.h"

namespace lumbra {
namespace {

// A card stage is done (1) or not (0).
std::vector<std::int32_t> Flags(const nlohmann::json& json, const char* member) {
    const nlohmann::json& list = json.at(member);
    if (!list.is_array()) {
        throw std::invalid_argument(std::string(member) + " is not a list");
    }
    std::vector<std::int32_t> flags;
    flags.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The index goes into the name, so a 2 in the fourth place reads "Color[3] is 2, outside 0
        // to 1".
        flags.push_back(StoredInt(list[i], std::string(member) + "[" + std::to_string(i) + "]", 0, 1));
    }
    return flags;
}

}  // namespace

LevelUnlockData LevelUnlockData::Fresh(std::size_t cardCount) {
    LevelUnlockData data;
    data.OverTurn.assign(cardCount, 0);
    data.Color.assign(cardCount, 0);
    data.Light.assign(cardCount, 0);
    return data;
}

std::string LevelUnlockData::ToJson() const {
    nlohmann::ordered_json json;
    json["OverTurn"] = OverTurn;
    json["Color"] = Color;
    json["Light"] = Light;
    json["Step"] = Step;
    json["CanbeUplocked"] = CanbeUplocked;
    return json.dump();
}

std::optional<LevelUnlockData> LevelUnlockData::FromJson(std::string_view text, std::string& error) {
    return ReadStoredRecord(text, error, [](const nlohmann::json& json) {
        LevelUnlockData data;
        data.OverTurn = Flags(json, "OverTurn");
        data.Color = Flags(json, "Color");
        data.Light = Flags(json, "Light");
        data.Step = StoredInt(json.at("Step"), "Step", 0, std::numeric_limits<std::int32_t>::max());
        data.CanbeUplocked = json.at("CanbeUplocked").get<bool>();
        // ArcadeCardPanel::Show indexes Color and Light by OverTurn's size, so lists of 5, 5 and 4
        // would be read past the end.
        if (data.Color.size() != data.OverTurn.size() || data.Light.size() != data.OverTurn.size()) {
            throw std::invalid_argument("the card lists differ in length");
        }
        return data;
    });
}

}  // namespace lumbra
