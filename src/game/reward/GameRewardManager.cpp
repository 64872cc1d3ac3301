#include "game/reward/GameRewardManager.h"

namespace lumbra {

GameRewardManager& GameRewardManager::Instance() {
    static GameRewardManager instance;
    return instance;
}

}  // namespace lumbra
