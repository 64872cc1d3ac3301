/*
 * Dry run of a control-data text: it is parsed, built on default-constructed tables instead of the
 * live ones and checked for playability, and a table or reward-table error becomes the returned
 * message.
 */
#include "game/config/ControlDataCheck.h"

#include "game/config/GameTables.h"
#include "game/config/PlayableTables.h"
#include "game/config/TableError.h"
#include "game/reward/RewardTableError.h"

namespace lumbra {

std::optional<std::string> ControlDataRefusal(const std::string& controlDataJson) {
    try {
        const GameTables tables = BuildGameTables(ParseControlData(controlDataJson), GameTables{});
        CheckPlayable(tables);
        return std::nullopt;
    } catch (const TableError& error) {
        return std::string(error.what());
    } catch (const RewardTableError& error) {
        return std::string(error.what());
    }
}

}  // namespace lumbra
