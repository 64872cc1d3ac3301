#pragma once

#include "game/config/GameTables.h"

namespace lumbra {

// Whether built tables can run a whole game: every draw finds its rows and every level its card
// count. A table may leave a row out and still build (its list is then empty); such tables are
// well-formed but not playable, and the game must not start on them. Throws TableError naming the
// table and what it lacks.
void CheckPlayable(const GameTables& tables);

}  // namespace lumbra
