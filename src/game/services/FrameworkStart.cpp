/*
 * Passes the framework port's Init straight on to Vrel::LumbraApp, keeping no state.
 */
#include "game/services/FrameworkStart.h"

#include "framework/core/module/LumbraApp.h"

namespace lumbra {

void FrameworkStart::Init() {
    Vrel::LumbraApp::Init();
}

}  // namespace lumbra
