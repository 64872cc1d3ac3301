/*
 * Announces the start of the game by broadcasting EnterGame to every module, this one included.
 */
#include "framework/core/module/UpdateManager.h"

#include "framework/core/module/ModuleEntry.h"

namespace Vrel {

void UpdateManager::CheckFinish() {
    ModuleEntry::OnEvent(ModuleState::EnterGame);
}

}  // namespace Vrel
