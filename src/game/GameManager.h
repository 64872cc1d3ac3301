#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/util/Utils.h"

namespace lumbra {

// The game's entry component: it starts the service session, the framework and the ad module,
// schedules spin recovery, and starts play when loading is over.
class GameManager : public engine::Behaviour {
  public:
    explicit GameManager(engine::GameObject& owner);
    ~GameManager() override;

    // The manager of the running scene, or nullptr.
    static GameManager* Instance();

    // The game canvas in layout units.
    static inline std::int32_t ActualWidth = 720;
    static inline std::int32_t ActualHeight = 1280;
    // The service's clock at session start; the player state's day checks read it.
    static inline DateTime TimeNow{};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void StartGame();
    void StartWheelGame();
    void StartCannoGame();
    void StartBoxGame();
    void SaveSpinRecoverData();
    // Starts the interstitial cool-down over again: EnableFull runs GameConfig.InsertAdCD seconds
    // from now.
    void SetFullTimer();
    // Ends the cool-down, so the next interstitial may show.
    void EnableFull();

    // Whether the service session has completed and the tables and player state were applied.
    bool SessionReady() const { return mSessionReady; }

  private:
    struct Ports;

    void StartSession();
    void OnSessionStarted(bool started);
    void SaveStore();

    std::unique_ptr<Ports> mPorts;
    // The shipped service configuration: the session's default and the tables of last resort.
    std::string mShippedConfig;
    bool mSessionReady = false;
    engine::InvokeId mFullTimer = 0;
};

}  // namespace lumbra
