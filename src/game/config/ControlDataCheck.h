#pragma once

#include <optional>
#include <string>

namespace lumbra {

// Whether a control-data text (the JSON object of the six table texts) would be taken by the game
// at its start: it builds with the game's own table loader and every draw and level finds its rows.
// Answers the game's refusal (naming table, row, key and cell), or nothing when it would be taken.
std::optional<std::string> ControlDataRefusal(const std::string& controlDataJson);

}  // namespace lumbra
