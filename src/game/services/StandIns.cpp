#include "game/services/StandIns.h"

#include "engine/core/Log.h"

namespace lumbra {

void NoAdverts::StartInit(const std::string&) {
    engine::Log::Debug("No ad module in this build: rewarded adverts stay unavailable");
}

}  // namespace lumbra
