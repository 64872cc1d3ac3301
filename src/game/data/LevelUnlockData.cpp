#include "game/data/LevelUnlockData.h"

#include <nlohmann/json.hpp>

namespace lumbra {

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
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        LevelUnlockData data;
        data.OverTurn = json.at("OverTurn").get<std::vector<std::int32_t>>();
        data.Color = json.at("Color").get<std::vector<std::int32_t>>();
        data.Light = json.at("Light").get<std::vector<std::int32_t>>();
        data.Step = json.at("Step").get<std::int32_t>();
        data.CanbeUplocked = json.at("CanbeUplocked").get<bool>();
        if (data.Color.size() != data.OverTurn.size() || data.Light.size() != data.OverTurn.size()) {
            error = "the card lists differ in length";
            return std::nullopt;
        }
        return data;
    } catch (const nlohmann::json::exception& failure) {
        error = failure.what();
        return std::nullopt;
    }
}

}  // namespace lumbra
