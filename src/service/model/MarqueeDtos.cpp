/*
 * Converts the news banner reply to and from JSON in three nested levels: the reply holds lines,
 * and each line holds placeholders. Each level hands its list to the library, which calls the pair
 * for the next level down. No placeholder is substituted into the content here.
 */
#include "service/model/MarqueeDtos.h"

namespace QuorexCloud {

void to_json(Json& json, const MarqueePlaceholderDto& value) {
    json = Json::object();
    json["Name"] = StringOrNull(value.Name);
    // Carried as a bare integer with no range check, so an unfamiliar type survives a round trip.
    json["Type"] = value.Type;
    json["Value"] = StringOrNull(value.Value);
}

void from_json(const Json& json, MarqueePlaceholderDto& value) {
    ReadField(json, "Name", value.Name);
    ReadField(json, "Type", value.Type);
    ReadField(json, "Value", value.Value);
}

void to_json(Json& json, const MarqueeDto& value) {
    json = Json::object();
    json["Content"] = StringOrNull(value.Content);
    json["Placeholders"] = value.Placeholders;
}

void from_json(const Json& json, MarqueeDto& value) {
    ReadField(json, "Content", value.Content);
    ReadField(json, "Placeholders", value.Placeholders);
}

void to_json(Json& json, const MarqueesDto& value) {
    json = Json::object();
    // Prefix and suffix are stored once for the whole reply, not per line.
    json["PlaceholderPrefix"] = StringOrNull(value.PlaceholderPrefix);
    json["PlaceholderSuffix"] = StringOrNull(value.PlaceholderSuffix);
    json["Marquees"] = value.Marquees;
}

void from_json(const Json& json, MarqueesDto& value) {
    ReadField(json, "PlaceholderPrefix", value.PlaceholderPrefix);
    ReadField(json, "PlaceholderSuffix", value.PlaceholderSuffix);
    ReadField(json, "Marquees", value.Marquees);
}

}  // namespace QuorexCloud
