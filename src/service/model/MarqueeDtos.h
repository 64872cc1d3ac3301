#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/json/JsonFields.h"

namespace QuorexCloud {

struct MarqueePlaceholderDto {
    std::string Name;
    std::int32_t Type = 0;
    std::string Value;
};

// One line of the news banner; the game shows `Content` as it comes.
struct MarqueeDto {
    std::string Content;
    std::vector<MarqueePlaceholderDto> Placeholders;
};

// Reply of "message/marquee".
struct MarqueesDto {
    std::string PlaceholderPrefix;
    std::string PlaceholderSuffix;
    std::vector<MarqueeDto> Marquees;
};

void to_json(Json& json, const MarqueePlaceholderDto& value);
void from_json(const Json& json, MarqueePlaceholderDto& value);
void to_json(Json& json, const MarqueeDto& value);
void from_json(const Json& json, MarqueeDto& value);
void to_json(Json& json, const MarqueesDto& value);
void from_json(const Json& json, MarqueesDto& value);

}  // namespace QuorexCloud
