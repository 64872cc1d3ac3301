#pragma once

namespace engine {
class World;
}

namespace lumbra {

class UIPanelBase;

// The autoplay's way through a wheel game: it takes the free ring spin when offered and otherwise
// closes the wheel, through the real pointer input.
namespace WheelAutoPlay {

// One look at the wheel screen; true while the wheel is open (the autoplay then waits for it).
bool Play(engine::World& world, UIPanelBase& wheel);

}  // namespace WheelAutoPlay
}  // namespace lumbra
