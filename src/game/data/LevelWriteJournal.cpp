/*
 * Packs a level write into one JSON text and reads it back, nesting the card record that
 * LevelUnlockData writes and checks itself. Reading is all or nothing: the first member that is
 * missing, mistyped or out of range gives no journal and an error naming it. The amounts must be
 * zero or more, since they are targets and not differences.
 */
#include "game/data/LevelWriteJournal.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/data/StoredJson.h"

namespace lumbra {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::string LevelWriteJournal::ToJson() const {
    nlohmann::ordered_json json;
    json["Level"] = Level;
    // Parsed back first, so Cards nests as an object instead of a quoted text.
    json["Cards"] = nlohmann::json::parse(Cards.ToJson());
    json["Coin"] = Coin;
    json["Arcade"] = Arcade;
    json["Sun"] = Sun;
    json["Spins"] = Spins;
    return json.dump();
}

std::optional<LevelWriteJournal> LevelWriteJournal::FromJson(std::string_view text, std::string& error) {
    return ReadStoredRecord(text, error, [](const nlohmann::json& json) {
        LevelWriteJournal journal;
        journal.Level = StoredInt(json.at("Level"), "Level", 0, 12);
        std::string cardsError;
        auto cards = lumbra::LevelUnlockData::FromJson(json.at("Cards").dump(), cardsError);
        if (!cards) {
            // The inner reader returns its error instead of throwing, so it is thrown again here;
            // going on would dereference an empty result.
            throw std::invalid_argument("Cards: " + cardsError);
        }
        journal.Cards = std::move(*cards);
        journal.Coin = StoredInt(json.at("Coin"), "Coin", 0, kMax);
        const nlohmann::json& arcade = json.at("Arcade");
        if (!arcade.is_array() || arcade.size() != journal.Arcade.size()) {
            throw std::invalid_argument("Arcade is not a list of 12 counts");
        }
        for (std::size_t kind = 0; kind < journal.Arcade.size(); ++kind) {
            journal.Arcade[kind] = StoredInt(arcade[kind], "Arcade[" + std::to_string(kind) + "]", 0, kMax);
        }
        journal.Sun = StoredInt(json.at("Sun"), "Sun", 0, kMax);
        journal.Spins = StoredInt(json.at("Spins"), "Spins", 0, kMax);
        return journal;
    });
}

}  // namespace lumbra
