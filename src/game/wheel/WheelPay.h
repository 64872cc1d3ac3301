#pragma once

#include <cstdint>

namespace lumbra {

// Credits one wheel prize to the player as soon as each part of it is decided: the prize's first
// ball when the wheel's prize is drawn, the rest when the multiplier is drawn. The wheel's
// animations only show what is already stored, so quitting at any moment of the game keeps what was
// won, and nothing is credited twice (the game is never replayed on the next start).
class WheelPay {
  public:
    // A new game whose prize is zodiac kind `kind` (12: sun balls); credits one ball.
    void CreditPrize(std::int32_t kind);
    // Raises the prize to `multiplier` balls in all; only the first call of a game credits.
    void CreditMultiplier(std::int32_t multiplier);

    std::int32_t Credited() const { return mCredited; }

  private:
    std::int32_t mKind = 0;
    std::int32_t mCredited = 0;
    bool mMultiplied = false;
};

}  // namespace lumbra
