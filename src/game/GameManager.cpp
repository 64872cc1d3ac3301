/*
 * Brings a scene's game up and ties its services, player state and adverts together. Awake binds
 * the player state to the store, the display and the service session, then asks the session to
 * start; the answer in OnSessionStarted starts attribution, applies the tables and sets the flag
 * that SessionReady reports. Start initialises the framework and repeats the spin recovery on a
 * timer, and StartGame later begins music, adverts and play. Pausing, quitting and destruction
 * save the store, while SetFullTimer and EnableFull end the interstitial cool-down kept in
 * FullADManager.
 */
#include "game/GameManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/CanvasScaler.h"
#include "game/ads/ADManager.h"
#include "game/ads/FullADManager.h"
#include "game/config/FileManager.h"
#include "game/data/GameData.h"
#include "game/services/GameServices.h"
#include "game/services/PlayerEventController.h"
#include "game/ui/GameTips.h"
#include "game/ui/UIManager.h"

namespace lumbra {
namespace {

GameManager*& Current() {
    // Returned by reference so that Awake, OnDestroy and the destructor can assign the one shared
    // slot; it is null before the first Awake.
    static GameManager* current = nullptr;
    return current;
}

}  // namespace

// The player state shows its changes on whatever main screen the scene has and reports them to
// the service session of this world.
struct GameManager::Ports : IPlayerDisplay, IPlayerReporter {
    explicit Ports(engine::World& world) : world(world) {}

    void ChangeAssets(const std::string& name, std::int32_t oldValue, std::int32_t change) override {
        // The screen is looked up at each call and not kept, so a change made while there is no
        // UIManager is simply not shown, and a new UIManager is picked up by the next call.
        if (UIManager* manager = UIManager::Instance()) {
            manager->ChangeAssets(name, oldValue, change);
        }
    }
    void UpdatePlayerData() override {
        if (UIManager* manager = UIManager::Instance()) {
            manager->UpdatePlayerData();
        }
    }
    void CheckLevelBtn() override {
        if (UIManager* manager = UIManager::Instance()) {
            manager->CheckLevelBtn();
        }
    }
    void ShowGuide(const std::string& name, bool showMask) override {
        if (UIManager* manager = UIManager::Instance()) {
            manager->ShowGuide(name, showMask);
        }
    }
    void AddAsset(const std::string& code, std::int32_t amount) override {
        world.Get<GameServices>().Session().AddAsset(code, amount);
    }
    void SubAsset(const std::string& code, std::int32_t amount) override {
        world.Get<GameServices>().Session().SubAsset(code, amount);
    }
    void LogEvent(const std::string& name) override { PlayerEventController::LogEvent(world, name); }
    void AddBehaviour(const std::string& code, std::int32_t value) override {
        world.Get<GameServices>().Session().AddBehaviour(code, value);
    }

    engine::World& world;
};

GameManager::GameManager(engine::GameObject& owner)
    : engine::Behaviour(owner), mPorts(std::make_unique<Ports>(owner.GetWorld())) {}

GameManager::~GameManager() {
    // Cleared only when it still points here: a manager whose Awake ran later has already taken
    // the slot and must keep it.
    if (Current() == this) {
        Current() = nullptr;
    }
}

GameManager* GameManager::Instance() {
    return Current();
}

void GameManager::Awake() {
    Current() = this;
    engine::World& world = GetWorld();
    GameServices& services = world.Get<GameServices>();

    // One Ports object serves as both display and reporter and stays owned by mPorts; GameData
    // gets plain pointers to it. Binding comes before StartSession, so the ports are in place when
    // the session's answer applies the player state.
    PlayerPorts ports;
    ports.Store = &services.Store();
    ports.Display = mPorts.get();
    ports.Reporter = mPorts.get();
    ports.Random = &services.Outcomes();
    ports.UtcNowMs = [&services] { return services.UtcNowMs(); };
    GameData::Instance().Bind(std::move(ports));

    StartSession();
    services.SocialLogin().Init();
    services.Attribution().SetDebugLog(true);
    AnnexGame::Instance().Create(world);
    const engine::Vec2 canvas = world.CanvasSize();
    // The cast drops the fraction, so a canvas 719.6 units wide is kept as 719.
    ActualWidth = static_cast<std::int32_t>(canvas.x);
    ActualHeight = static_cast<std::int32_t>(canvas.y);
}

void GameManager::StartSession() {
    engine::World& world = GetWorld();
    // Kept as a member because it is used twice: as the session's default here, and as the
    // fallback tables when OnSessionStarted runs.
    mShippedConfig = FileManager::Instance().LoadLocalQuorexConfig(world.Get<engine::Resources>());
    GameServices& services = world.Get<GameServices>();
    services.Session().Start(services.Settings.AppId, services.Settings.AppKey, mShippedConfig,
                             WhileAlive([this](bool started) { OnSessionStarted(started); }));
}

void GameManager::OnSessionStarted(bool started) {
    GameServices& services = GetWorld().Get<GameServices>();
    // A failed start leaves mSessionReady false and skips attribution, the clock and the tables.
    if (!started) {
        engine::Log::Error("The service session did not start; loading waits for it");
        return;
    }
    services.Attribution().Start(services.Settings.AttributionKey);
    // Set before the configuration is applied, because the player state's day checks read TimeNow
    // and would otherwise see its earlier value.
    TimeNow = Utils::GetDateTimeByStamp(services.Session().RemoteUtcTimestamp());
    mSessionReady = FileManager::Instance().InitQuorexConfig(services.Session().ControlData(), mShippedConfig,
                                                             services.Store());
    services.Attribution().AttachReporter();
}

void GameManager::Start() {
    GameServices& services = GetWorld().Get<GameServices>();
    services.Framework().Init();
    // The first pass runs at once; the timer's own first run comes only after its delay of 1.0.
    SaveSpinRecoverData();
    InvokeRepeating([this] { SaveSpinRecoverData(); }, 1.0, 1.0);
}

void GameManager::OnDestroy() {
    AnnexGame::Instance().Forget();
    SaveStore();
    if (Current() == this) {
        Current() = nullptr;
    }
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) {
        SaveStore();
    }
}

void GameManager::OnApplicationQuit() {
    SaveStore();
}

void GameManager::SaveStore() {
    // Saving also runs during teardown and quitting, so a failed write is logged and goes no
    // further; the calling step still completes.
    try {
        GetWorld().Get<GameServices>().Store().Save();
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("Saving the player's settings failed: ") + error.what());
    }
}

void GameManager::SaveSpinRecoverData() {
    GameData::Instance().SaveSpinRecoverData();
}

void GameManager::SetFullTimer() {
    // A second close while one cool-down runs restarts it; the earlier timer would otherwise end
    // the new cool-down early.
    CancelInvoke(mFullTimer);
    // A negative InsertAdCD counts as zero: 30 gives a wait of 30 seconds, -5 gives 0.
    const double seconds = std::max(0, GameData::Instance().GameConfig.InsertAdCD);
    mFullTimer = Invoke([this] { EnableFull(); }, seconds);
}

void GameManager::EnableFull() {
    mFullTimer = 0;
    GetWorld().Get<FullADManager>().IsFullCoolTime = false;
}

void GameManager::StartGame() {
    GameServices& services = GetWorld().Get<GameServices>();
    GameData& data = GameData::Instance();
    data.IsOrganicUser = services.Session().IsOrganic();
    engine::Log::Info(std::string("Game started: ") + (data.IsNewPlayer ? "new" : "returning") + " player, " +
                      std::to_string(data.SpinTimes.Value) + " spins, " + std::to_string(data.Coin.Value) +
                      " coins");
    services.Audio().PlayMusic("bg_slot");
    // Started with play, not at launch: the loading before it waits on real service replies, and
    // an advert network running through it would be ahead of the play by a different time in
    // every run, so a seed would not replay which adverts were ready when.
    services.Ads().StartInit("");
    // Made now so it watches the day from the first frame of play on.
    GetWorld().Get<ADManager>();
    if (UIManager* manager = UIManager::Instance()) {
        manager->StartGame();
    }
}

void GameManager::StartWheelGame() {
    // Counted before the screen is looked up, so the use is recorded even when there is no
    // UIManager to open the wheel.
    GameData::Instance().WheelUseTimes.AddValue();
    // The wheel is laid out for the full reference width; the rest of the game expands (the wheel's
    // closing puts that back, UIManager::HideUIPanel).
    GetWorld().Get<engine::CanvasScaler>().SetMatchWidthOrHeight(0);
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(GamePanel::ChangeScenePanel, "wheel");
    }
}

void GameManager::StartCannoGame() {
    GameData::Instance().CannoUseTimes.AddValue();
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(GamePanel::ChangeScenePanel, "cannon");
    }
}

void GameManager::StartBoxGame() {
    GameData::Instance().BoxUseTimes.AddValue();
    if (UIManager* manager = UIManager::Instance()) {
        manager->Show(GamePanel::ChangeScenePanel, "luckystars");
    }
}

}  // namespace lumbra
