#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/lotto/LottoPorts.h"

namespace engine {
class World;
}

namespace lumbra {

enum class LottoKind { Daily, Week };

// The service's name of the activity ("daily" or "week").
const char* LottoKindName(LottoKind kind);

// An entry bought with tickets whose number has not come back yet: stored before the tickets are
// taken and cleared once the entry is settled, so a kill while the service is asked neither loses
// the tickets nor takes them twice.
struct PendingLottoPurchase {
    LottoKind Kind = LottoKind::Daily;
    std::int32_t Cost = 0;
    // Numbers of this kind the player held before: more afterwards means the entry was made.
    std::int32_t Held = 0;
    // The service's time at the purchase (milliseconds since 1970-01-01 UTC).
    std::int64_t At = 0;

    std::string ToJson() const;
    static std::optional<PendingLottoPurchase> FromJson(const std::string& text, std::string& error);
};

// Taking the price of an entry and settling it when the service answers (or, after a kill, at the
// next look at the player's numbers).
class LottoPurchase {
  public:
    static constexpr const char* kPendingKey = "lottoPurchase";

    // Records the purchase, then takes the price. False, with nothing taken or kept, when the
    // player has too few tickets.
    static bool Begin(engine::World& world, LottoKind kind, std::int32_t held);
    // The service's answer to the purchase: with a number the entry's date is recorded; without
    // one the tickets are given back. Returns the tickets given back (0 with a number).
    static std::int32_t Finish(engine::World& world, const std::string& number);
    // A purchase left in flight by an earlier run, settled by the numbers the service lists now.
    // Returns the tickets given back.
    static std::int32_t Resolve(engine::World& world, const LottoNumbers& numbers);
    static std::optional<PendingLottoPurchase> Pending(engine::World& world);

  private:
    static void Settle(engine::World& world, const PendingLottoPurchase& pending, bool made);
};

}  // namespace lumbra
