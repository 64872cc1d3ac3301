/*
 * Runs a round of the cannon game from Show to HideCannon. Show resets the round and starts a
 * repeating spawner for each plane size. A tap goes through Shoot to a delayed LaunchCannonball,
 * and a hit comes back from Plane through AddReward and DestroyCannon. The last ball of a volley
 * leads to EndCanno, and the result screen's clicks lead to HideCannon. Planes and balls move in
 * and out of pools but stay under the same parent objects.
 */
#include "game/cannon/CannonPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/Plane.h"
#include "game/data/GameData.h"
#include "game/reward/RewardTableError.h"
#include "game/services/GameServices.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

// These tables share the index order of CannonPanel::Size. The names go into Plane::PlaneType,
// which Plane.cpp maps back to a speed and a size; a name unknown there counts as small.
constexpr std::array<const char*, 3> kPlaneTypes{"small", "middle", "big"};
constexpr std::array<const char*, 3> kPlaneTemplates{"Objects/Plane_small", "Objects/Plane_middle",
                                                     "Objects/Plane_big"};
// Lanes by size: "PlaneParent1" holds the big planes, "PlaneParent3" the small ones.
constexpr std::array<const char*, 3> kLaneNames{"PlaneParent3", "PlaneParent2", "PlaneParent1"};
constexpr std::array<int, 3> kDirections{+1, -1, +1};
// Seconds between spawns. Show also sends one plane of each size at once, so small planes start at
// 0, 1.5, 3.0 and so on.
constexpr std::array<double, 3> kIntervals{CannonPanel::smallPlaneInterval, CannonPanel::middlePlaneInterval,
                                           CannonPanel::planeCreatInterval};

std::size_t Index(CannonPanel::Size type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

// Fills the pools before play: 15 planes of each size and 8 balls if lanes and templates are
// usable. Parts that were not found stay null and are checked at each use.
void CannonPanel::OnAwake() {
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        mLanes[i] = Part(kLaneNames[i]);
    }
    mGun = Part("Gun");
    mBalls = Part("Balls");
    mAimPos = Part("AimPos");
    mFinger = Part("Finger");
    if (engine::GameObject* count = Part("CannoCount/value")) {
        mCount = count->GetComponent<engine::Text>();
    }
    if (engine::GameObject* won = GetGameObject().Find("Won/value")) {
        mWon = won->GetComponent<engine::Text>();
    }
    if (mGun != nullptr) {
        mGunRest = mGun->GetTransform().LocalPosition();
    }
    auto& resources = GetWorld().Get<engine::Resources>();
    for (std::size_t i = 0; i < kPlaneTemplates.size(); ++i) {
        mPlaneTemplates[i] = &resources.LoadTemplate(kPlaneTemplates[i]);
    }
    mCannonTemplate = &resources.LoadTemplate("Objects/Cannon");
    for (std::size_t i = 0; i < mPlanePools.size(); ++i) {
        mPlanePools[i].reserve(PlaneCountBase * 2);
        for (int n = 0; n < PlaneCountBase; ++n) {
            if (Plane* plane = MakePlane(static_cast<Size>(i))) {
                mPlanePools[i].push_back(plane);
            }
        }
    }
    mCannonPool.reserve(CannonCountBase * 2);
    for (int n = 0; n < CannonCountBase; ++n) {
        if (Cannon* ball = MakeCannon()) {
            mCannonPool.push_back(ball);
        }
    }
    if (mFinger != nullptr) {
        mFinger->SetActive(true);
    }
}

// Makes a parked plane without adding it to a pool: OnAwake stores it, TakePlane hands it straight
// out. Null means no lane, no template or no Plane component.
Plane* CannonPanel::MakePlane(Size type) {
    const std::size_t i = Index(type);
    if (mLanes[i] == nullptr || mPlaneTemplates[i] == nullptr) {
        return nullptr;
    }
    engine::GameObject& object = GetWorld().Instantiate(*mPlaneTemplates[i], mLanes[i]);
    auto* plane = object.GetComponent<Plane>();
    if (plane == nullptr) {
        engine::Log::Error(std::string("CannonPanel: the template \"") + kPlaneTemplates[i] +
                           "\" has no Plane");
        GetWorld().Destroy(object);
        return nullptr;
    }
    plane->Bind(*this);
    plane->PlaneType = kPlaneTypes[i];
    plane->Park();
    ++mPlanesMade;
    // Growing past the reserve would allocate on a later return; keep room for every plane made.
    if (mPlanePools[i].capacity() < static_cast<std::size_t>(mPlanesMade)) {
        // mPlanesMade counts all sizes together, so the bound is generous. With 15 of each size,
        // the first big plane is the 31st made, finds room for 30 and raises its pool to 62.
        mPlanePools[i].reserve(static_cast<std::size_t>(mPlanesMade) * 2);
    }
    return plane;
}

Cannon* CannonPanel::MakeCannon() {
    if (mBalls == nullptr || mCannonTemplate == nullptr) {
        return nullptr;
    }
    engine::GameObject& object = GetWorld().Instantiate(*mCannonTemplate, mBalls);
    auto* ball = object.GetComponent<Cannon>();
    // The tag matters as much as the component: Plane::OnTriggerEnter2D ignores contacts without
    // it, so an untagged ball would hit nothing.
    if (ball == nullptr || object.Tag() != kTag) {
        engine::Log::Error("CannonPanel: the template \"Objects/Cannon\" needs a Cannon tagged \"Cannon\"");
        GetWorld().Destroy(object);
        return nullptr;
    }
    ball->Bind(*this);
    object.SetActive(false);
    ++mCannonsMade;
    if (mCannonPool.capacity() < static_cast<std::size_t>(mCannonsMade)) {
        mCannonPool.reserve(static_cast<std::size_t>(mCannonsMade) * 2);
    }
    return ball;
}

void CannonPanel::Show() {
    UIPanelBase::Show();
    GetWorld().Get<GameServices>().Audio().ChangeMusic("bg_cannon");
    shootTimes = GameData::Instance().GameConfig.CannonCountBase;
    RedrawCount();
    totalReward = 0;
    RedrawWon();
    isRecoverCannon = false;
    canShot = true;
    mPlaying = true;
    mTableErrorLogged = {};
    if (mGun != nullptr) {
        // The recoil moves are relative, so a round closed in mid-recoil would leave the gun
        // shifted if they were not stopped and the rest position restored.
        GetWorld().Get<engine::TweenSystem>().KillAll(*mGun);
        mGun->GetTransform().SetLocalPosition(mGunRest);
    }
    for (std::size_t i = 0; i < mSpawners.size(); ++i) {
        CancelInvoke(mSpawners[i]);
        const auto type = static_cast<Size>(i);
        SpawnPlane(type);
        mSpawners[i] = InvokeRepeating([this, type] { SpawnPlane(type); }, kIntervals[i], kIntervals[i]);
    }
}

Plane* CannonPanel::TakePlane(Size type) {
    auto& pool = mPlanePools[Index(type)];
    if (pool.empty()) {
        return MakePlane(type);
    }
    Plane* plane = pool.back();
    pool.pop_back();
    return plane;
}

void CannonPanel::SpawnPlane(Size type) {
    Plane* plane = TakePlane(type);
    if (plane == nullptr) {
        return;
    }
    engine::Transform& transform = plane->GetGameObject().GetTransform();
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalScale({1, 1, 1});
    // Activated before StartFly: if the value draw throws, the plane is not flying, and being
    // active is what lets DestroyPlane accept it and return it to the pool.
    plane->GetGameObject().SetActive(true);
    try {
        plane->StartFly(kDirections[Index(type)]);
    } catch (const RewardTableError& error) {
        // The lane stays empty; what was already won stays won and the volley plays on.
        if (!mTableErrorLogged[Index(type)]) {
            mTableErrorLogged[Index(type)] = true;
            engine::Log::Error(std::string("CannonPanel: no ") + kPlaneTypes[Index(type)] +
                               " planes: " + error.what());
        }
        DestroyPlane(*plane, type);
    }
}

// The guard keeps a plane from entering its pool twice. A shot-down plane no longer flies but is
// still active, so it passes; a parked one fails both tests.
void CannonPanel::DestroyPlane(Plane& plane, Size type) {
    if (!plane.GetGameObject().ActiveSelf() && !plane.Flying()) {
        return;
    }
    plane.Park();
    mPlanePools[Index(type)].push_back(&plane);
}

void CannonPanel::OnPointerDown(engine::PointerEventData& event) {
    if (event.hit != nullptr && event.hit->Tag() == kTag) {
        Shoot();
    }
}

void CannonPanel::Shoot() {
    if (!mPlaying || shootTimes <= 0 || !canShot) {
        return;
    }
    GetWorld().Get<GameServices>().Audio().PlaySound("shoot", false);
    if (mFinger != nullptr) {
        mFinger->SetActive(false);
    }
    canShot = false;
    shootTimes -= 1;
    RedrawCount();
    if (mGun != nullptr) {
        auto& tweens = GetWorld().Get<engine::TweenSystem>();
        engine::GameObject* gun = mGun;
        // Down 40 in 0.2 s, then up 40 in 0.3 s: the moves cancel out and fill the same 0.5 s as
        // the shot interval.
        tweens.LocalMove(*gun, {0, -recoilDistance, 0}, 0.2)
            .SetRelative()
            .SetEase(engine::Ease::InOutBack)
            .OnComplete([&tweens, gun] {
                tweens.LocalMove(*gun, {0, recoilDistance, 0}, 0.3).SetRelative();
            });
    }
    Invoke([this] { LaunchCannonball(); }, launchDelay);
    Invoke([this] { canShot = true; }, shotInterval);
}

Cannon* CannonPanel::TakeCannon() {
    if (mCannonPool.empty()) {
        return MakeCannon();
    }
    Cannon* ball = mCannonPool.back();
    mCannonPool.pop_back();
    return ball;
}

void CannonPanel::LaunchCannonball() {
    if (!mPlaying) {
        return;
    }
    Cannon* ball = TakeCannon();
    if (ball == nullptr) {
        return;
    }
    engine::Transform& transform = ball->GetGameObject().GetTransform();
    transform.SetLocalPosition({0, ballStartY, 0});
    transform.SetLocalScale({1, 1, 1});
    ball->GetGameObject().SetActive(true);
    // This runs 0.3 s after the tap and the next tap counts after 0.5 s, so shootTimes still holds
    // what this shot left. In a volley of 8, the eighth tap leaves 0 and marks its ball.
    ball->IsLastOne = shootTimes == 0;
    const engine::Vec3 aim =
        mAimPos != nullptr ? mAimPos->GetTransform().LocalPosition() : engine::Vec3{0, 512, 0};
    ball->Launch(aim);
}

// A false result from Stop ends the call, so a ball is not pooled twice and the volley's end is
// not scheduled twice.
void CannonPanel::DestroyCannon(Cannon& cannon) {
    if (!cannon.Stop()) {
        return;
    }
    if (cannon.IsLastOne) {
        Invoke([this] { EndCanno(); }, volleyEndDelay);
    }
    cannon.GetGameObject().SetActive(false);
    mCannonPool.push_back(&cannon);
}

void CannonPanel::AddReward(std::int32_t value) {
    totalReward += value;
    RedrawWon();
    // Credited now, shown at the close (see the class comment).
    GameData::Instance().Coin.AddValue(value, ShowType::Nil);
}

// Comes half a second after the marked ball is gone. The offer can appear after the first volley;
// once isRecoverCannon is set, the result follows directly.
void CannonPanel::EndCanno() {
    if (!mPlaying) {
        return;
    }
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The offer of more bullets needs an advert screen; without one the offer counts as declined.
    if (!isRecoverCannon && manager->GetPanel<UIPanelBase>(GamePanel::MoreCannonPanel) != nullptr) {
        manager->Show(GamePanel::MoreCannonPanel);
        return;
    }
    manager->Show(GamePanel::CannonResultPanel);
}

// totalReward is kept, so the second volley adds to the first. The spawners need no restart
// because EndCanno does not stop them.
void CannonPanel::ClickGetMoreCannon() {
    isRecoverCannon = true;
    shootTimes = GameData::Instance().GameConfig.ADCannonCount;
    RedrawCount();
}

void CannonPanel::ClickNoThanksFromMoreCannon() {
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(GamePanel::CannonResultPanel);
    }
}

void CannonPanel::ClickNoThanksFromResult() {
    HideCannon(false);
}

void CannonPanel::ClickGetDoubleReward() {
    HideCannon(true);
}

void CannonPanel::RedrawCount() {
    if (mCount != nullptr) {
        mCount->SetText(std::to_string(shootTimes));
    }
}

void CannonPanel::RedrawWon() {
    if (mWon != nullptr) {
        mWon->SetText(std::to_string(totalReward));
    }
}

void CannonPanel::HideCannon(bool doubled) {
    if (!mPlaying) {
        return;
    }
    // Cleared before anything is paid, so a second close returns at the check above and cannot
    // double again.
    mPlaying = false;
    for (engine::InvokeId& spawner : mSpawners) {
        CancelInvoke(spawner);
        spawner = 0;
    }
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        if (mLanes[i] == nullptr) {
            continue;
        }
        // Parked planes remain children of their lane and are visited too; DestroyPlane skips
        // them.
        for (const auto& child : mLanes[i]->Children()) {
            if (auto* plane = child->GetComponent<Plane>()) {
                DestroyPlane(*plane, static_cast<Size>(i));
            }
        }
    }
    if (mBalls != nullptr) {
        for (const auto& child : mBalls->Children()) {
            if (auto* ball = child->GetComponent<Cannon>(); ball != nullptr && ball->Flying()) {
                // Cleared first so that DestroyCannon does not schedule an EndCanno for the
                // closing round.
                ball->IsLastOne = false;
                DestroyCannon(*ball);
            }
        }
    }
    // A launch or volley end still pending belongs to the game that is closing.
    CancelInvoke();
    UIManager* manager = UIManager::Instance();
    if (manager != nullptr && manager->CheckPanelIsOpen(GamePanel::CannonResultPanel)) {
        manager->HideUIPanel(GamePanel::CannonResultPanel);
    }
    // The delayed call that readies the gun may be among those just cancelled.
    canShot = true;
    GameData& data = GameData::Instance();
    const std::int32_t won = totalReward;
    // AddReward has already credited each hit, so doubling adds the total just once more. With
    // 1000 coins before the round and 120 won, the balance goes from 1120 to 1240 and totalReward
    // becomes 240.
    if (doubled) {
        totalReward = won * 2;
        data.Coin.AddValue(won, ShowType::Nil);
    }
    if (totalReward > 0) {
        if (manager != nullptr) {
            // The starting figure is worked back from the balance: 1240 less 240 gives the 1000
            // held before the round.
            manager->ChangeAssets(data.Coin.Name, data.Coin.Value - totalReward, totalReward);
            if (MainPanel* main = manager->GetMainPanel()) {
                main->ShowSpreadAssetsEffect("coin");
                main->ShowAssetsAddEffect("Coin", totalReward);
            }
        }
        GetWorld().Get<GameServices>().Audio().PlaySound("coin_fly", false);
    }
    HidePanel();
    data.CheckCanUnlockLevel();
}

}  // namespace lumbra
