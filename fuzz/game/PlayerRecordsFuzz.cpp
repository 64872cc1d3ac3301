// libFuzzer target for the player's stored records: any store contents must load without a
// crash, a hang or a sanitizer report, into values within their ranges, and the repairs the load
// stores must settle: a second start on the same store loads the same player.
//
// Input: one record per line, "key=kind:value" with kind i (integer, decimal, wrapped to 32 bits),
// f (float), s (text, the rest of the line). Other lines are ignored.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameManager.h"
#include "game/data/GameData.h"
#include "game/util/RandomSource.h"
#include "game/util/Utils.h"

namespace {

// 2024-03-10 12:00:00 UTC.
constexpr std::int64_t kNowMs = 1'710'072'000'000;

void Fill(engine::KeyValueStore& store, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.size() < equals + 3 || line[equals + 2] != ':') {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 3);
        switch (line[equals + 1]) {
            case 'i': {
                std::int64_t number = 0;
                std::from_chars(value.data(), value.data() + value.size(), number);
                store.SetInt(key, static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
                break;
            }
            case 'f':
                store.SetFloat(key, std::strtof(std::string(value).c_str(), nullptr));
                break;
            case 's':
                store.SetString(key, value);
                break;
            default:
                break;
        }
    }
}

struct Loaded {
    std::string userId;
    std::int32_t coin, ticket, spins, sun, level;
    std::map<int, std::int32_t> balls;
    bool operator==(const Loaded&) const = default;
};

Loaded Start(engine::KeyValueStore& store, lumbra::RandomSource& random) {
    lumbra::GameData::ResetInstance();
    lumbra::PlayerPorts ports;
    ports.Store = &store;
    ports.Random = &random;
    ports.UtcNowMs = [] { return kNowMs; };
    lumbra::GameData& data = lumbra::GameData::Instance();
    data.Bind(std::move(ports));
    data.InitGameData();
    const bool inRange = data.IsGameDataInitSuccess && data.Coin.Value >= 0 && data.Ticket.Value >= 0 &&
                         data.SpinTimes.Value >= 0 && data.SpecialBall.Value >= 0 &&
                         data.CurrentLevel.Value >= 0 && data.CurrentLevel.Value <= 12 &&
                         data.TotalAdTimesLeft >= 0 &&
                         data.TotalAdTimesLeft <= lumbra::GameData::kDailyAdTimes &&
                         data.RecoverSpinTimeLeft >= 0 && data.UserId.size() == 32;
    if (!inRange) {
        std::abort();
    }
    for (const auto& [kind, count] : data.ArcadeBallDic) {
        if (count < 0) {
            std::abort();
        }
    }
    return Loaded{data.UserId,          data.Coin.Value,        data.Ticket.Value,
                  data.SpinTimes.Value, data.SpecialBall.Value, data.CurrentLevel.Value,
                  data.ArcadeBallDic};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each input runs as a program of its own would: in a fresh process context.
    engine::ProcessContext context;
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    lumbra::GameManager::TimeNow = lumbra::Utils::GetDateTimeByStamp(kNowMs);
    engine::KeyValueStore store = engine::KeyValueStore::InMemory();
    Fill(store, std::string_view(reinterpret_cast<const char*>(data), size));
    lumbra::RandomSource random(1);
    const Loaded first = Start(store, random);
    // Play a little: the writes go through the repaired records.
    lumbra::GameData& game = lumbra::GameData::Instance();
    game.DoStartSpin();
    game.SaveSpinRecoverData();
    game.Coin.AddValue(1, lumbra::ShowType::Nil);
    Loaded expected = first;
    expected.coin = game.Coin.Value;
    expected.spins = game.SpinTimes.Value;
    const Loaded second = Start(store, random);
    if (!(second == expected)) {
        std::abort();  // the first start's repairs were not stored, or a start changed the player
    }
    lumbra::GameData::ResetInstance();
    return 0;
}
