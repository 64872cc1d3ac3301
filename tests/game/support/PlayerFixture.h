/*
 * Runs player-state tests against the real process-wide GameData, with its store, display,
 * reporter, random source and clock supplied by the fixture. SetUp resets the shared state, sets
 * the clock and then binds the ports; it does not call InitGameData, so a test does that itself or
 * goes through Restart. What GameData sends to its display and reporter ports lands in Recorded,
 * where the test reads it back.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/reward/GameRewardManager.h"
#include "game/util/RandomSource.h"
#include "game/util/Utils.h"

namespace lumbra::testing {

// Records what the player state reports and shows.
class RecordingPorts : public IPlayerDisplay, public IPlayerReporter {
  public:
    void ChangeAssets(const std::string& name, std::int32_t oldValue, std::int32_t change) override {
        // A negative change brings its own minus sign, so only zero and above get a plus: 5 with 3
        // gives "5+3", 5 with -2 gives "5-2", and no change gives "5+0".
        Shown.push_back(name + " " + std::to_string(oldValue) + (change >= 0 ? "+" : "") +
                        std::to_string(change));
    }
    void UpdatePlayerData() override { ++Redraws; }
    void CheckLevelBtn() override { ++LevelChecks; }
    void ShowGuide(const std::string& name, bool showMask) override {
        Guides.push_back(name + (showMask ? " masked" : ""));
    }
    void AddAsset(const std::string& code, std::int32_t amount) override {
        Reports.push_back("add " + code + " " + std::to_string(amount));
    }
    void SubAsset(const std::string& code, std::int32_t amount) override {
        Reports.push_back("sub " + code + " " + std::to_string(amount));
    }
    void LogEvent(const std::string& name) override { Events.push_back(name); }
    void AddBehaviour(const std::string& code, std::int32_t value) override {
        Behaviours.push_back(code + " " + std::to_string(value));
    }

    std::vector<std::string> Shown;
    std::vector<std::string> Reports;
    std::vector<std::string> Events;
    std::vector<std::string> Behaviours;
    int Redraws = 0;
    int LevelChecks = 0;
    std::vector<std::string> Guides;
};

// A fresh process-wide player state on an in-memory store, with a wall clock the test moves.
class PlayerFixture : public ::testing::Test {
  protected:
    // 2024-03-10 12:00:00 UTC, a Sunday, day 70 of a leap year.
    static constexpr std::int64_t kStartMs = 1'710'072'000'000;

    void SetUp() override {
        GameData::ResetInstance();
        // The reward manager is shared by the whole process too, so tables changed by one test
        // would otherwise reach the next. Restart leaves it as it is.
        GameRewardManager::Instance() = GameRewardManager{};
        NowMs = kStartMs;
        GameManager::TimeNow = Utils::GetDateTimeByStamp(NowMs);
        Bind();
    }
    // The bound ports point into this fixture, so the state is reset while Store, Recorded and
    // Random still exist.
    void TearDown() override { GameData::ResetInstance(); }

    void Bind() {
        PlayerPorts ports;
        ports.Store = &Store;
        ports.Display = &Recorded;
        ports.Reporter = &Recorded;
        ports.Random = &Random;
        // Reads NowMs at each call, so moving NowMs needs no new Bind. GameManager::TimeNow is a
        // separate value, set only in SetUp and Restart.
        ports.UtcNowMs = [this] { return NowMs; };
        GameData::Instance().Bind(std::move(ports));
    }

    // A new process on the same device: the state is rebuilt from the store alone.
    GameData& Restart(std::int64_t laterMs) {
        GameData::ResetInstance();
        // Time adds up over restarts: two calls with 1000 leave the clock 2000 ms past kStartMs.
        NowMs += laterMs;
        GameManager::TimeNow = Utils::GetDateTimeByStamp(NowMs);
        Bind();
        GameData::Instance().InitGameData();
        return GameData::Instance();
    }

    GameData& Data() { return GameData::Instance(); }

    engine::KeyValueStore Store = engine::KeyValueStore::InMemory();
    RecordingPorts Recorded;
    RandomSource Random{7};
    std::int64_t NowMs = kStartMs;
};

}  // namespace lumbra::testing
