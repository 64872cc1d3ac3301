/*
 * Plays the cannon game by clicking, one frame per call. Step deals with an open offer or result
 * screen first and otherwise hands over to Fire, which taps the gun when ShotWouldHit foresees a
 * hit or patience runs out. mWaitingSince holds the start of the current wait, or -1 when there is
 * none.
 */
#include "game/cannon/CannonAutoPlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTestDriver.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

constexpr float kBallHalfSize = 18;

}  // namespace

bool CannonAutoPlay::ShotWouldHit(const CannonPanel& panel) {
    const engine::GameObject* balls = panel.GetGameObject().Find("Balls");
    const engine::GameObject* aim = panel.GetGameObject().Find("AimPos");
    if (balls == nullptr || aim == nullptr) {
        return false;
    }
    const engine::Vec3 from =
        balls->GetTransform().WorldPosition() + engine::Vec3{0, CannonPanel::ballStartY, 0};
    const engine::Vec3 to = aim->GetTransform().WorldPosition();
    // The climb is treated as even: a rise of 900 units in 1.5 seconds is 600 per second. A rise
    // of zero or less is turned away below, which also keeps the later division valid.
    const float ballSpeed = (to.y - from.y) / static_cast<float>(Cannon::kFlightSeconds);
    if (ballSpeed <= 0) {
        return false;
    }
    for (auto size : {CannonPanel::Size::Small, CannonPanel::Size::Middle, CannonPanel::Size::Big}) {
        const engine::GameObject* lane = panel.Lane(size);
        if (lane == nullptr) {
            continue;
        }
        for (const auto& child : lane->Children()) {
            const auto* plane = child->GetComponent<Plane>();
            if (plane == nullptr || !plane->Flying() || !child->ActiveInHierarchy()) {
                continue;
            }
            const engine::Vec3 at = child->GetTransform().WorldPosition();
            // The launch delay counts too, since the plane flies on during it. At 600 per second,
            // a plane 300 above the start is reached 0.5 seconds after the delay.
            const float arrive = static_cast<float>(CannonPanel::launchDelay) + (at.y - from.y) / ballSpeed;
            // With speed 50, direction -1 and an arrival after 2 seconds, a plane now at x 100 is
            // expected at x 0.
            const float x = at.x + plane->speed * static_cast<float>(plane->direction) * arrive;
            // Half the plane plus half the ball: a plane 100 wide gives 50 + 18 = 68, of which the
            // check below accepts 40.8.
            const float reach = child->GetTransform().Size().x / 2 + kBallHalfSize;
            // Aim at the middle of the plane's width, so a frame's lateness still hits.
            if (std::fabs(x - from.x) < reach * 0.6f) {
                return true;
            }
        }
    }
    return false;
}

bool CannonAutoPlay::Step(engine::World& world) {
    UIManager* manager = UIManager::Instance();
    auto* panel = manager != nullptr ? manager->GetPanel<CannonPanel>(GamePanel::CannonPanel) : nullptr;
    if (panel == nullptr || !panel->IsVisible()) {
        mWaitingSince = -1;
        return false;
    }
    // The offer of more bullets is declined here; the adverts' own player takes it first when it can.
    for (GamePanel screen : {GamePanel::MoreCannonPanel, GamePanel::CannonResultPanel}) {
        if (!manager->CheckPanelIsOpen(screen)) {
            continue;
        }
        auto* result = manager->GetPanel<UIPanelBase>(screen);
        engine::GameObject* close = result != nullptr ? result->GetGameObject().FindDeep("Close") : nullptr;
        auto* button = close != nullptr ? close->GetComponent<engine::Button>() : nullptr;
        // The screen is compared last, so the click goes out for either screen but a game is
        // counted for the result screen alone.
        if (button != nullptr && close->ActiveInHierarchy() && button->IsInteractable() &&
            engine::ClickAt(world, *close) && screen == GamePanel::CannonResultPanel) {
            ++mGames;
        }
        // Returns even if the click was not possible, so the gun is not tapped while one of these
        // screens is open.
        return true;
    }
    Fire(world, *panel);
    return true;
}

void CannonAutoPlay::Fire(engine::World& world, CannonPanel& panel) {
    // The wait is dropped while the gun cannot fire, so patience measures just the time in which a
    // shot was possible.
    if (!panel.Playing() || panel.shootTimes <= 0 || !panel.canShot || panel.Gun() == nullptr) {
        mWaitingSince = -1;
        return;
    }
    const double now = world.GetClock().Time();
    if (mWaitingSince < 0) {
        mWaitingSince = now;
    }
    if (ShotWouldHit(panel) || now - mWaitingSince >= kPatience) {
        if (engine::ClickAt(world, *panel.Gun())) {
            ++mTaps;
        }
        // Cleared even when the click fails, so the patience limit starts over after every
        // attempt.
        mWaitingSince = -1;
    }
}

}  // namespace lumbra
