#pragma once

#include <string>

#include "game/reward/RewardTypes.h"

namespace lumbra {

// The picture of a box prize: the slot machine's own symbol for it.
std::string BoxPrizeSprite(RewardType type);
// The count as a card shows it ("x 15" for tickets and spins, grouped coins).
std::string BoxPrizeText(const RewardModel& prize);

// Pays one box prize into the player state at once (every write goes through to the store) and
// shows it on the main screen: the counter's roll-up and its plus-amount pop; tickets also let the
// main screen check the lotto button, spins recompute whether the stock is refilling.
void PayBoxPrize(const RewardModel& prize);

}  // namespace lumbra
