/*
 * Makes weighted picks and spread amounts from integer tables. The functions that draw check the
 * table first, take at most one random number and pass it to a function that depends only on its
 * arguments, so the result of a given roll can be worked out by hand.
 */
#include "game/reward/WeightedPick.h"

#include <cmath>
#include <limits>
#include <string>

#include "game/reward/RewardTableError.h"
#include "game/util/RandomSource.h"

namespace lumbra {

int PickIndexForRoll(std::span<const std::int32_t> weights, std::int64_t roll) {
    std::int64_t running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        // With weights 2, 0, 3, rolls 0 and 1 give index 0 and rolls 2 to 4 give index 2. The
        // comparison must be strict, or roll 2 would land on index 0.
        if (running > roll) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

std::int32_t CheckWeights(std::span<const std::int32_t> weights, std::string_view table) {
    std::int64_t sum = 0;
    for (const std::int32_t weight : weights) {
        if (weight < 0) {
            throw RewardTableError(std::string(table) + ": weight " + std::to_string(weight) +
                                   " is negative");
        }
        sum += weight;
    }
    if (sum > std::numeric_limits<int>::max()) {
        throw RewardTableError(std::string(table) + ": the weights add up to " + std::to_string(sum) +
                               ", more than a draw can take");
    }
    return static_cast<std::int32_t>(sum);
}

int GetRandomValueByWeights(std::span<const std::int32_t> weights, RandomSource& random,
                            std::string_view table) {
    const std::int32_t sum = CheckWeights(weights, table);
    // Returning early avoids a roll whose upper bound would be -1, and uses no random number.
    if (sum == 0) {
        return 0;
    }
    return PickIndexForRoll(weights, random.Range(0, sum - 1));
}

std::int32_t AmountForRoll(std::int32_t input, std::int32_t floating, std::int32_t roll) {
    const float spread = static_cast<float>(roll - floating) / 1000.0f * static_cast<float>(input);
    const float amount = std::floor(spread + static_cast<float>(input));
    // Only a huge input can leave the 32-bit range; the amount then stops at its edge.
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // The clamp has to come before the conversion, which is undefined for a float outside the
    // integer's range.
    const float bounded = amount > kLimit ? kLimit : (amount < -kLimit ? -kLimit : amount);
    const auto whole = static_cast<std::int32_t>(bounded);
    // Input 1 with floating 500 and roll 0 gives 0.5, floored to 0 and raised to 1; an input of 0
    // also gives 1.
    return whole == 0 ? 1 : whole;
}

std::int32_t GetRandomValueByNumberAndFloating(std::int32_t input, std::int32_t floating,
                                               RandomSource& random, std::string_view table) {
    if (floating < 0 || floating > 1000) {
        throw RewardTableError(std::string(table) + ": spread " + std::to_string(floating) +
                               " is outside 0..1000 thousandths");
    }
    // A floating of 100 gives rolls 0 to 199, meaning -100 to +99 thousandths; 0 uses no random
    // number.
    const std::int32_t roll = floating == 0 ? 0 : random.Range(0, 2 * floating - 1);
    return AmountForRoll(input, floating, roll);
}

}  // namespace lumbra
