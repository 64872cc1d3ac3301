#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "game/GameBoot.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/services/GameServices.h"
#include "game/services/StandIns.h"
#include "game/support/ScriptedAdverts.h"
#include "game/support/ScriptedLotto.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/UIManager.h"

namespace lumbra::testing {

// A service session the test completes by hand, with the service clock it chooses.
class ScriptedSession : public IServiceSession {
  public:
    void Start(const std::string&, const std::string&, const std::string& defaultConfigJson,
               std::function<void(bool)> done) override {
        mDone = std::move(done);
        mControlData = nlohmann::json::parse(defaultConfigJson).at("ControlData").get<std::string>();
        ++Starts;
        if (CompleteAtOnce) {
            Complete(true);
        }
    }
    void Complete(bool started) {
        if (mDone) {
            auto done = std::move(mDone);
            mDone = nullptr;
            done(started);
        }
    }
    SessionWait Waiting() const override { return Wait; }
    std::int64_t RemoteUtcTimestamp() const override { return NowMs ? NowMs() : 0; }
    std::string ControlData() override { return ServiceControlData ? *ServiceControlData : mControlData; }
    bool IsOrganic() const override { return Organic; }
    void LogEvent(const std::string& name) override { Events.push_back(name); }
    void AddAsset(const std::string& code, std::int32_t amount) override {
        Assets.push_back("+" + code + " " + std::to_string(amount));
    }
    void SubAsset(const std::string& code, std::int32_t amount) override {
        Assets.push_back("-" + code + " " + std::to_string(amount));
    }
    // Summed per code, as the service counts them; a code counted before costs no allocation.
    void AddBehaviour(const std::string& code, std::int32_t value) override { Behaviours[code] += value; }

    bool CompleteAtOnce = true;
    SessionWait Wait;
    bool Organic = false;
    // What the service hands out instead of the shipped configuration's control data.
    std::optional<std::string> ServiceControlData;
    int Starts = 0;
    std::function<std::int64_t()> NowMs;
    std::vector<std::string> Events;
    std::vector<std::string> Assets;
    std::map<std::string, std::int64_t> Behaviours;

  private:
    std::function<void(bool)> mDone;
    std::string mControlData;
};

// The real first scene in a headless world on the virtual clock, with the device store, the
// session and the wall clock under the test's control. Restart() is a new process on the same
// device: a new world and a fresh player state over the same store.
class GameScene : public ::testing::Test {
  protected:
    static constexpr std::int64_t kStartMs = 1'710'072'000'000;  // 2024-03-10 12:00 UTC

    void SetUp() override {
        GameData::ResetInstance();
        GameRewardManager::Instance() = GameRewardManager{};
        Session.NowMs = [this] { return NowMs; };
    }
    void TearDown() override {
        World.reset();
        GameData::ResetInstance();
    }

    engine::World& Boot() {
        World = std::make_unique<engine::World>();
        auto& services = World->Get<GameServices>();
        services.SetStore(Store);
        services.SetSession(Session);
        services.SetAudio(Audio);
        services.SetAds(Ads);
        services.SetLotto(Lotto);
        services.SetLottoLogin(LottoLogin);
        Lotto.World = World.get();
        services.Seed(11);
        services.SetWallClock([this] { return NowMs; });
        World->Get<engine::Resources>().SetRoot(std::string(LUMBRA_SOURCE_DIR) + "/assets");
        LoadGameScene(*World);
        return *World;
    }

    engine::World& Restart(std::int64_t laterMs) {
        World.reset();
        GameData::ResetInstance();
        NowMs += laterMs;
        return Boot();
    }

    // Steps frames, moving the wall clock with game time, until `done` holds or `limit` seconds pass.
    bool StepUntil(const std::function<bool()>& done, double limit = 120) {
        for (double t = 0; t < limit; t += engine::World::kDefaultFrameSeconds) {
            if (done()) {
                return true;
            }
            StepFrame();
        }
        return done();
    }
    void StepFrame() {
        World->Step(engine::World::kDefaultFrameSeconds);
        mFrameRemainderMs += engine::World::kDefaultFrameSeconds * 1000.0;
        const auto whole = static_cast<std::int64_t>(mFrameRemainderMs);
        NowMs += whole;
        mFrameRemainderMs -= static_cast<double>(whole);
    }
    void StepSeconds(double seconds) {
        StepUntil([] { return false; }, seconds);
    }

    engine::GameObject* Find(const std::string& path) const {
        return World->Find("Game/Canvas/UIManager/" + path);
    }
    bool Visible(const std::string& path) const {
        engine::GameObject* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    std::string TextOf(const std::string& path) const {
        engine::GameObject* object = Find(path);
        auto* text = object != nullptr ? object->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<no text at " + path + ">";
    }
    LoadingPanel* Loading() const {
        return Find("FirstLevelPanel/LoadingPanel")->GetComponent<LoadingPanel>();
    }
    float BarFill() const {
        return Find("FirstLevelPanel/LoadingPanel/Progress/Bar")->GetComponent<engine::Image>()->FillAmount();
    }
    bool Loaded() const { return Loading()->Finished(); }

    // The first wheel game of a new player: its free ring spin taken, played until it closes, and
    // the forced level hint its first balls bring followed, so the machine is free again.
    bool PlayOutFirstWheelGame() {
        if (!StepUntil([&] { return Visible("FirstLevelPanel/WheelPanel/SpinBtn"); }, 15) ||
            !engine::Click(*World, "Game/Canvas/UIManager/FirstLevelPanel/WheelPanel/SpinBtn") ||
            !StepUntil([&] { return !Visible("FirstLevelPanel/WheelPanel"); }, 20)) {
            return false;
        }
        if (!Visible("BasePanel/MainPanel/mask")) {
            return true;
        }
        // The hint leads into the level list and on to ARIES' cards; both are closed again.
        const std::string ui = "Game/Canvas/UIManager/";
        if (!engine::Click(*World, ui + "BasePanel/MainPanel/LevelBtn")) {
            return false;
        }
        StepSeconds(0.1);
        if (!engine::Click(*World, ui + "FirstLevelPanel/LevelPanel/GuideLevel")) {
            return false;
        }
        StepSeconds(0.6);
        return engine::Click(*World, ui + "SecondLevelPanel/ArcadeCardPanel/Close") &&
               engine::Click(*World, ui + "FirstLevelPanel/LevelPanel/Close");
    }

    engine::KeyValueStore Store = engine::KeyValueStore::InMemory();
    ScriptedSession Session;
    SilentGameAudio Audio;
    // Nothing ready until a test says so, as without an ad network.
    ScriptedAdverts Ads;
    ScriptedLottoClient Lotto;
    ScriptedLottoLogin LottoLogin{Lotto};
    std::int64_t NowMs = kStartMs;
    std::unique_ptr<engine::World> World;

  private:
    double mFrameRemainderMs = 0;
};

}  // namespace lumbra::testing
