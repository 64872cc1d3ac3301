/*
 * Takes the price of a lotto entry and keeps a record of it in the store until the outcome is
 * known. Begin writes the record and takes the tickets; Finish settles it with the number the
 * service returned, Resolve with the list of numbers held. Both go through Settle, which either
 * records the entry's date with LottoManager or gives the tickets back, and then clears the
 * record. There is one key for both kinds, so one purchase is on record at a time.
 */
#include "game/lotto/LottoPurchase.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameData.h"
#include "game/data/StoredJson.h"
#include "game/lotto/LottoManager.h"
#include "game/services/GameServices.h"

namespace lumbra {

// These names go both to the service and into the stored record, where FromJson accepts only these
// two; changing one makes records already stored unreadable.
const char* LottoKindName(LottoKind kind) {
    return kind == LottoKind::Daily ? "daily" : "week";
}

std::string PendingLottoPurchase::ToJson() const {
    nlohmann::ordered_json json;
    json["Name"] = LottoKindName(Kind);
    json["Cost"] = Cost;
    json["Held"] = Held;
    json["At"] = At;
    return json.dump();
}

std::optional<PendingLottoPurchase> PendingLottoPurchase::FromJson(const std::string& text,
                                                                   std::string& error) {
    return ReadStoredRecord(text, error, [](const nlohmann::json& json) {
        PendingLottoPurchase pending;
        const std::string name = json.at("Name").get<std::string>();
        if (name != "daily" && name != "week") {
            throw std::invalid_argument("Name \"" + name + "\" is neither daily nor week");
        }
        pending.Kind = name == "daily" ? LottoKind::Daily : LottoKind::Week;
        pending.Cost = StoredInt(json.at("Cost"), "Cost", 0, 1'000'000);
        pending.Held = StoredInt(json.at("Held"), "Held", 0, 1'000'000);
        // Checked by hand because get<std::int64_t>() would quietly cut a fraction off instead of
        // refusing it.
        if (!json.at("At").is_number_integer()) {
            throw std::invalid_argument("At is not a whole number");
        }
        pending.At = json.at("At").get<std::int64_t>();
        return pending;
    });
}

std::optional<PendingLottoPurchase> LottoPurchase::Pending(engine::World& world) {
    const std::string text = world.Get<GameServices>().Store().GetString(kPendingKey);
    if (text.empty()) {
        return std::nullopt;
    }
    std::string error;
    std::optional<PendingLottoPurchase> pending = PendingLottoPurchase::FromJson(text, error);
    // An unreadable record counts as none, so Finish and Resolve then return 0 and move no
    // tickets. It stays until the next Begin overwrites it.
    if (!pending) {
        engine::Log::Error(std::string("Lotto: the stored \"") + kPendingKey +
                           "\" is not a purchase record (" + error + "); it is left as it is");
    }
    return pending;
}

bool LottoPurchase::Begin(engine::World& world, LottoKind kind, std::int32_t held) {
    GameServices& services = world.Get<GameServices>();
    GameData& data = GameData::Instance();
    PendingLottoPurchase pending;
    pending.Kind = kind;
    pending.Cost = kind == LottoKind::Daily ? data.GameConfig.DailyLottoCost : data.GameConfig.WeekLottoCost;
    pending.Held = held;
    pending.At = services.Session().RemoteUtcTimestamp();
    // Compared before anything is stored, so a refusal here needs no clean-up.
    if (data.Ticket.Value < pending.Cost) {
        return false;
    }
    services.Store().SetString(kPendingKey, pending.ToJson());
    const bool taken = kind == LottoKind::Daily ? data.BuyDailyLotto() : data.BuyWeekLotto();
    if (!taken) {
        // No tickets were taken, so the record must go; otherwise the next Resolve could give back
        // a price that was never paid.
        services.Store().SetString(kPendingKey, "");
    }
    return taken;
}

void LottoPurchase::Settle(engine::World& world, const PendingLottoPurchase& pending, bool made) {
    GameServices& services = world.Get<GameServices>();
    if (made) {
        LottoManager& lotto = world.Get<LottoManager>();
        // The date comes from the recorded purchase time, so an entry settled days later still
        // counts for the day it was bought.
        const DateTime at = Utils::GetDateTimeByStamp(pending.At);
        if (pending.Kind == LottoKind::Daily) {
            lotto.UpdateDailyLottoData(at);
        } else {
            lotto.UpdateWeekLottoData(at);
        }
    } else {
        // Given back before the record goes: a kill in between gives them back again at the
        // next look rather than losing them.
        GameData::Instance().Ticket.AddValue(pending.Cost, ShowType::Increase);
    }
    // Cleared last in both cases. If the game stops after the date was stored but before this
    // line, settling again as made writes the same date from the same At.
    services.Store().SetString(kPendingKey, "");
}

std::int32_t LottoPurchase::Finish(engine::World& world, const std::string& number) {
    const std::optional<PendingLottoPurchase> pending = Pending(world);
    if (!pending) {
        return 0;
    }
    // An empty number is the service client's answer to any failure, so it counts as an entry not
    // made.
    Settle(world, *pending, !number.empty());
    return number.empty() ? pending->Cost : 0;
}

std::int32_t LottoPurchase::Resolve(engine::World& world, const LottoNumbers& numbers) {
    const std::optional<PendingLottoPurchase> pending = Pending(world);
    if (!pending) {
        return 0;
    }
    const std::size_t now = pending->Kind == LottoKind::Daily ? numbers.Daily.size() : numbers.Week.size();
    // With 2 held before, a list of 3 means the entry was made and its date is recorded; a list of
    // 2 gives the cost back.
    const bool made = now > static_cast<std::size_t>(pending->Held);
    Settle(world, *pending, made);
    return made ? 0 : pending->Cost;
}

}  // namespace lumbra
