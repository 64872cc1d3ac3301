#pragma once

namespace engine {
class ComponentRegistry;
}

namespace lumbra {

// The prize screens and their parts, by the names their templates use.
void RegisterLottoWinComponents(engine::ComponentRegistry& registry);

}  // namespace lumbra
