/*
 * Stores three lotto entries as one JSON object with a nested object for each, and reads them
 * back. Each direction has one helper for an entry, so the member names in the two must match. One
 * bad entry rejects the whole record.
 */
#include "game/data/LottoData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "game/data/StoredJson.h"

namespace lumbra {
namespace {

nlohmann::ordered_json ModelJson(const LottoModel& model) {
    return {{"DayOfYear", model.DayOfYear}, {"Value", model.Value}};
}

LottoModel ModelFrom(const nlohmann::json& json, const char* member) {
    const nlohmann::json& node = json.at(member);
    LottoModel model;
    // With the member name in front an error reads "WeekData.DayOfYear is 367, outside -366 to
    // 366".
    model.DayOfYear = StoredInt(node.at("DayOfYear"), std::string(member) + ".DayOfYear",
                                LottoModel::kEarliestDay, LottoModel::kLatestDay);
    // A null Value leaves the text empty; a missing one throws.
    if (!node.at("Value").is_null()) {
        model.Value = node.at("Value").get<std::string>();
    }
    return model;
}

}  // namespace

std::string LottoData::ToJson() const {
    nlohmann::ordered_json json;
    json["DailyData"] = ModelJson(DailyData);
    json["WeekData"] = ModelJson(WeekData);
    json["MonthData"] = ModelJson(MonthData);
    return json.dump();
}

std::optional<LottoData> LottoData::FromJson(std::string_view text, std::string& error) {
    return ReadStoredRecord(text, error, [](const nlohmann::json& json) {
        LottoData data;
        data.DailyData = ModelFrom(json, "DailyData");
        data.WeekData = ModelFrom(json, "WeekData");
        data.MonthData = ModelFrom(json, "MonthData");
        return data;
    });
}

}  // namespace lumbra
