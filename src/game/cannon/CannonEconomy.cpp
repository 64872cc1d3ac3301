/*
 * Measures what the cannon game pays, both from the table and by playing it. MeasureCannonEconomy
 * first works out exact plane values with ExactSpreadMean, then builds a world with a real
 * CannonPanel and lets CannonAutoPlay fire volleys frame by frame. It also draws the prizes of a
 * player who hits a big plane with every bullet. The resulting CannonEconomy is turned into a
 * report by CannonEconomyText or CannonEconomyJson.
 */
#include "game/cannon/CannonEconomy.h"

#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/GameBoot.h"
#include "game/cannon/Cannon.h"
#include "game/cannon/CannonAutoPlay.h"
#include "game/cannon/CannonPanel.h"
#include "game/cannon/Plane.h"
#include "game/data/GameData.h"
#include "game/reward/WeightedPick.h"
#include "game/services/GameServices.h"

namespace lumbra {
namespace {

// This order, small, middle, big, is shared by kTypes, the table's value rows, Hits and
// ExactPlaneValue. Changing it in one place would credit hits to the wrong plane.
constexpr std::array<CannonPanel::Size, 3> kSizes{CannonPanel::Size::Small, CannonPanel::Size::Middle,
                                                  CannonPanel::Size::Big};
constexpr std::array<const char*, 3> kTypes{"small", "middle", "big"};
// A volley of five lasts under ten seconds; this bounds a game whose gun cannot be tapped.
constexpr int kFrameLimit = 60 * 120;

// Each ball is asked whether it flies, because the balls are pooled and a resting one may still be
// a child.
bool BallsFlying(const CannonPanel& panel) {
    for (const auto& child : panel.GetGameObject().Find("Balls")->Children()) {
        if (child->GetComponent<Cannon>()->Flying()) {
            return true;
        }
    }
    return false;
}

}  // namespace

double ExactSpreadMean(std::int32_t input, std::int32_t floating) {
    // Needed as an argument for the draw function, which is called here for its checks; the
    // average below does not use what it rolls.
    RandomSource unused(0);
    if (floating == 0) {
        return GetRandomValueByNumberAndFloating(input, 0, unused, "cannon table row \"change\"");
    }
    // Checks the spread as the draw does, then averages every roll the draw could make.
    GetRandomValueByNumberAndFloating(input, floating, unused, "cannon table row \"change\"");
    // A spread of 10 means 20 equally likely rolls, 0 to 19, so the sum is divided by 20. Zero was
    // handled above, as it would leave nothing to divide by.
    double sum = 0;
    for (std::int32_t roll = 0; roll < 2 * floating; ++roll) {
        sum += AmountForRoll(input, floating, roll);
    }
    return sum / (2.0 * floating);
}

CannonEconomy MeasureCannonEconomy(const GameRewardManager& tables, std::int32_t bullets, int games,
                                   std::uint64_t seed, const std::filesystem::path& assets) {
    CannonEconomy economy;
    economy.Bullets = bullets;
    for (std::size_t k = 0; k < kTypes.size(); ++k) {
        if (k >= tables.CannonValue.size() || k >= tables.CannonFloatingValue.size()) {
            // The draw names the table and row.
            GameRewardManager copy = tables;
            copy.GetCannoResult(kTypes[k]);
        }
        economy.ExactPlaneValue[k] = ExactSpreadMean(tables.CannonValue[k], tables.CannonFloatingValue[k]);
    }
    // Index 2 is the big plane: 5 bullets at an exact value of 200 make 1000 coins.
    economy.PerfectExact = bullets * economy.ExactPlaneValue[2];

    // The shared instance is overwritten, and it still holds these tables after the function
    // returns.
    GameRewardManager::Instance() = tables;
    engine::World world;
    // The component types have to be registered before the panel's template is loaded and
    // instantiated, because the template refers to them by name.
    RegisterSceneComponents(world);
    world.Get<engine::Resources>().SetRoot(assets);
    auto& services = world.Get<GameServices>();
    services.Seed(seed);
    PlayerPorts ports;
    ports.Random = &services.Outcomes();
    GameData::Instance().Bind(std::move(ports));
    GameData::Instance().GameConfig.CannonCountBase = bullets;
    auto* panel = world.Instantiate(world.Get<engine::Resources>().LoadTemplate("panels/CannonPanel"))
                      .GetComponent<CannonPanel>();
    CannonAutoPlay player;
    double perfect = 0;
    double won = 0;
    for (int game = 0; game < games; ++game) {
        panel->Show();
        // Remembers for each plane whether it was down in the previous frame; a new game starts
        // with an empty list.
        std::vector<bool> wasDown;
        // The game runs on until the bullets are spent, the gun is ready again and no ball is in
        // the air. Stopping at the last shot would miss that ball's hit and its reward.
        for (int frame = 0;
             frame < kFrameLimit && (panel->shootTimes > 0 || !panel->canShot || BallsFlying(*panel));
             ++frame) {
            // Fire is called instead of Step, which looks the panel up through the UIManager and
            // would need it to be there.
            player.Fire(world, *panel);
            world.Step(engine::World::kDefaultFrameSeconds);
            std::size_t i = 0;
            for (std::size_t k = 0; k < kSizes.size(); ++k) {
                for (const auto& child : panel->Lane(kSizes[k])->Children()) {
                    const bool down = child->GetComponent<Plane>()->ShotDown();
                    if (i >= wasDown.size()) {
                        wasDown.push_back(false);
                    }
                    // A plane stays down for several frames, so a hit is counted on the change
                    // from up to down: up, down, down, up, down makes two hits.
                    economy.Hits[k] += down && !wasDown[i] ? 1 : 0;
                    wasDown[i++] = down;
                }
            }
        }
        // Counts the bullets used, not the taps: 5 bullets with 1 left over when the frame limit
        // is reached add 4 shots.
        economy.Shots += bullets - panel->shootTimes;
        // The reward is read before the result is dismissed, while it still belongs to this game.
        won += panel->totalReward;
        panel->ClickNoThanksFromResult();
        for (std::int32_t ball = 0; ball < bullets; ++ball) {
            // One big plane is drawn per bullet, so this average should approach PerfectExact as
            // the number of games grows.
            perfect += GameRewardManager::Instance().GetCannoResult("big");
        }
        ++economy.Games;
    }
    // With no games played the divisor is 1, so the averages come out as 0.
    const double n = economy.Games > 0 ? economy.Games : 1;
    economy.PerfectSimulated = perfect / n;
    economy.AutoSimulated = won / n;
    const std::int64_t hits = economy.Hits[0] + economy.Hits[1] + economy.Hits[2];
    economy.AutoHitRate =
        economy.Shots > 0 ? static_cast<double>(hits) / static_cast<double>(economy.Shots) : 0;
    for (std::size_t k = 0; k < kSizes.size(); ++k) {
        // Values the hits actually made at their exact averages: 100 big hits in 50 games at 200
        // coins add 400 per game. Beside AutoSimulated this shows how much of the result is the
        // luck of the spread.
        economy.AutoAtExactValues += static_cast<double>(economy.Hits[k]) / n * economy.ExactPlaneValue[k];
    }
    return economy;
}

std::string CannonEconomyText(const CannonEconomy& e) {
    // One buffer serves every line, so each has to be appended to the text before the next is
    // formatted. snprintf cuts a line at the buffer's size.
    char line[256];
    std::string out = "cannon game (first volley of " + std::to_string(e.Bullets) +
                      " bullets; the table is the same " + "for every level row)\n";
    std::snprintf(line, sizeof line, "  plane value exact       small %.2f  middle %.2f  big %.2f\n",
                  e.ExactPlaneValue[0], e.ExactPlaneValue[1], e.ExactPlaneValue[2]);
    out += line;
    std::snprintf(line, sizeof line, "  perfect player          exact %.2f  simulated %.2f coins per game\n",
                  e.PerfectExact, e.PerfectSimulated);
    out += line;
    // The casts match %lld on platforms where a 64-bit integer is a plain long. The rate is a
    // fraction, so 0.825 is printed as 82.5 %.
    std::snprintf(
        line, sizeof line,
        "  autoplay (%d games)     hit rate %.1f %% (small %lld, middle %lld, big %lld of %lld shots)\n",
        e.Games, 100.0 * e.AutoHitRate, static_cast<long long>(e.Hits[0]), static_cast<long long>(e.Hits[1]),
        static_cast<long long>(e.Hits[2]), static_cast<long long>(e.Shots));
    out += line;
    std::snprintf(line, sizeof line,
                  "  autoplay                exact at that mix %.2f  simulated %.2f coins per game\n",
                  e.AutoAtExactValues, e.AutoSimulated);
    out += line;
    return out;
}

nlohmann::json CannonEconomyJson(const CannonEconomy& e) {
    // nlohmann::json turns a list whose elements are all pairs starting with a string into an
    // object, so each nested list here becomes an object and not an array.
    return {
        {"bullets", e.Bullets},
        {"planeValueExact",
         {{"small", e.ExactPlaneValue[0]}, {"middle", e.ExactPlaneValue[1]}, {"big", e.ExactPlaneValue[2]}}},
        {"perfectPlayer", {{"exact", e.PerfectExact}, {"simulated", e.PerfectSimulated}}},
        {"autoplay",
         {{"games", e.Games},
          {"shots", e.Shots},
          {"hits", {{"small", e.Hits[0]}, {"middle", e.Hits[1]}, {"big", e.Hits[2]}}},
          {"hitRate", e.AutoHitRate},
          {"exactAtThatMix", e.AutoAtExactValues},
          {"simulated", e.AutoSimulated}}}};
}

}  // namespace lumbra
