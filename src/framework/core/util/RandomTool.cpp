/*
 * Draws random numbers, weighted indexes and values that do not repeat within a round. The draws
 * made here use one generator held in FrameworkShared, so each call advances the sequence the
 * others see. The shared NumberChoose lives there too, and RandomToId resets it on each call that
 * has ids to choose from.
 */
#include "framework/core/util/RandomTool.h"

#include <algorithm>

#include "engine/crypto/Uuid.h"
#include "framework/core/module/FrameworkShared.h"

namespace Vrel {

std::mt19937& RandomTool::Engine() {
    return FrameworkShared::Of().random;
}

int RandomTool::Range(int pMin, int pMax) {
    if (pMax <= pMin) {
        return pMin;
    }
    return std::uniform_int_distribution<int>(pMin, pMax - 1)(Engine());
}

float RandomTool::Range(float pMin, float pMax) {
    if (pMax <= pMin) {
        return pMin;
    }
    // The distribution excludes its upper bound, so the next float up is passed to make pMax
    // reachable. This relies on pMax + 1 being a larger float than pMax.
    return std::uniform_real_distribution<float>(pMin, std::nextafter(pMax, pMax + 1.0f))(Engine());
}

std::size_t RandomTool::RandomWeight(std::span<const int> pWeights) {
    long long sum = 0;
    for (int weight : pWeights) {
        sum += std::max(weight, 0);
    }
    if (sum <= 0) {
        return 0;
    }
    const long long r = std::uniform_int_distribution<long long>(1, sum)(Engine());
    long long running = 0;
    for (std::size_t i = 0; i < pWeights.size(); ++i) {
        running += std::max(pWeights[i], 0);
        // Weights 2, 0, 3 sum to 5: r of 1 or 2 gives index 0, and 3 to 5 gives index 2. A zero
        // weight leaves the running sum unchanged, so its index is not chosen.
        if (running >= r) {
            return i;
        }
    }
    return 0;
}

bool RandomTool::HalfWeight() {
    const int weights[] = {50, 50};
    return RandomWeight(weights) == 0;
}

bool RandomTool::RateWeight(int pLeft, int pRight) {
    // RateWeight(3, 10) weighs 3 against 7. With a positive pLeft at or above pRight the second
    // weight counts as 0 and the result is true.
    const int weights[] = {pLeft, pRight - pLeft};
    return RandomWeight(weights) == 0;
}

std::string RandomTool::RandomGUID() {
    return engine::NewUuidV4();
}

std::optional<int> RandomTool::RandomToId(std::span<const int> pWeights, std::span<const int> pIds) {
    const std::size_t count = std::min(pWeights.size(), pIds.size());
    if (count == 0) {
        return std::nullopt;
    }
    // This replaces whatever range the shared chooser held, ending any round in progress. Drawing
    // exactly count values then visits each position once.
    NumberChoose::SetShareRange(0, static_cast<int>(count));
    std::vector<int> weights;
    std::vector<int> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const auto position = static_cast<std::size_t>(NumberChoose::SharePick());
        weights.push_back(pWeights[position]);
        ids.push_back(pIds[position]);
    }
    // Weights and ids were moved together, so each id keeps its chance. If no weight is positive,
    // index 0 is taken, which after the shuffle is a random id.
    return ids[RandomWeight(weights)];
}

void NumberChoose::SetData(int pStart, int pEnd) {
    mOriginData.clear();
    for (int value = pStart; value < pEnd; ++value) {
        mOriginData.push_back(value);
    }
    mPickedData = mOriginData;
}

int NumberChoose::CirclePick() {
    // A new round starts only when the last is used up, so the final value of one round may come
    // again as the first of the next.
    if (mPickedData.empty()) {
        mPickedData = mOriginData;
    }
    if (mPickedData.empty()) {
        return -1;
    }
    const auto index = static_cast<std::size_t>(RandomTool::Range(0, static_cast<int>(mPickedData.size())));
    const int value = mPickedData[index];
    mPickedData.erase(mPickedData.begin() + static_cast<std::ptrdiff_t>(index));
    return value;
}

NumberChoose& NumberChoose::Shared() {
    return FrameworkShared::Of().chooser;
}

}  // namespace Vrel
