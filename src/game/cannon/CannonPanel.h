#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/UIPanelBase.h"

namespace engine {
class Template;
class Text;
}  // namespace engine

namespace lumbra {

class Cannon;
class Plane;

// The cannon game: planes of three sizes cross three lanes, the player taps the gun to fire a
// limited volley of cannonballs straight up, every plane hit adds its value. After the first volley
// comes the offer of more bullets, then the result screen, then the pay.
//
// Each plane's value goes into the player's coins the moment it is hit, so quitting mid-game keeps
// what was won and the close can never pay it a second time; the close pays only the doubling and
// shows the whole total arriving.
class CannonPanel : public UIPanelBase, public engine::IPointerDownHandler {
  public:
    static constexpr const char* kTag = "Cannon";
    static constexpr int PlaneCountBase = 15;
    static constexpr int CannonCountBase = 8;
    static constexpr double planeCreatInterval = 2.0;
    static constexpr double middlePlaneInterval = 1.8;
    static constexpr double smallPlaneInterval = 1.5;
    static constexpr double shotInterval = 0.5;
    static constexpr double launchDelay = 0.3;
    static constexpr double volleyEndDelay = 0.5;
    static constexpr float recoilDistance = 40;
    static constexpr float ballStartY = -512;

    enum class Size { Small = 0, Middle = 1, Big = 2 };

    using UIPanelBase::UIPanelBase;

    std::string PanelName() const override { return "CannonPanel"; }
    GamePanel PanelType() const override { return GamePanel::CannonPanel; }
    bool NeedShowMask() const override { return true; }

    std::int32_t shootTimes = 0;
    bool canShot = true;
    std::int32_t totalReward = 0;
    bool isRecoverCannon = false;

    void Show() override;
    void OnPointerDown(engine::PointerEventData& event) override;

    void AddReward(std::int32_t value);
    void DestroyPlane(Plane& plane, Size type);
    void DestroyCannon(Cannon& cannon);
    void EndCanno();

    void ClickGetMoreCannon();
    void ClickNoThanksFromMoreCannon();
    void ClickNoThanksFromResult();
    void ClickGetDoubleReward();

    // Taps the gun as the player would: fires when the rules allow it.
    void Shoot();
    bool Playing() const { return mPlaying; }
    // What the pools have made, to show that play makes nothing more.
    int PlanesMade() const { return mPlanesMade; }
    int CannonsMade() const { return mCannonsMade; }
    engine::GameObject* Gun() const { return mGun; }
    engine::GameObject* Lane(Size type) const { return mLanes[static_cast<std::size_t>(type)]; }

    // A plane of that size from its pool into its lane, as the spawn timers do.
    void SpawnPlane(Size type);
    // A cannonball from the pool on its way to the aim point, as a shot does 0.3 s after the tap.
    void LaunchCannonball();

  protected:
    void OnAwake() override;

  private:
    Plane* TakePlane(Size type);
    Cannon* TakeCannon();
    Plane* MakePlane(Size type);
    Cannon* MakeCannon();
    void RedrawCount();
    void RedrawWon();
    // Returns every plane and ball in play to its pool, stops spawning, pays and closes.
    void HideCannon(bool doubled);

    std::array<engine::GameObject*, 3> mLanes{};
    std::array<const engine::Template*, 3> mPlaneTemplates{};
    std::array<std::vector<Plane*>, 3> mPlanePools;
    std::array<engine::InvokeId, 3> mSpawners{};
    // One log line per size and game, not one per spawn.
    std::array<bool, 3> mTableErrorLogged{};
    const engine::Template* mCannonTemplate = nullptr;
    std::vector<Cannon*> mCannonPool;
    engine::GameObject* mGun = nullptr;
    engine::GameObject* mBalls = nullptr;
    engine::GameObject* mAimPos = nullptr;
    engine::GameObject* mFinger = nullptr;
    engine::Text* mCount = nullptr;
    engine::Text* mWon = nullptr;
    engine::Vec3 mGunRest{};
    int mPlanesMade = 0;
    int mCannonsMade = 0;
    bool mPlaying = false;
};

}  // namespace lumbra
