#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace Vrel {

// Uniform, weighted and non-repeating random choice (main thread).
class RandomTool {
  public:
    // Integer upper bound exclusive (an empty range gives the lower bound), float bounds inclusive.
    static int Range(int pMin, int pMax);
    static float Range(float pMin, float pMax);
    // r uniform in 1..sum; the first index whose running sum reaches r; 0 when nothing can be
    // drawn (no weights, or none above 0). Negative weights count as 0.
    static std::size_t RandomWeight(std::span<const int> pWeights);
    static bool HalfWeight();
    // True with probability pLeft / pRight.
    static bool RateWeight(int pLeft, int pRight);
    static std::string RandomGUID();
    // The id at a weighted index, after shuffling the positions (none for no ids).
    static std::optional<int> RandomToId(std::span<const int> pWeights, std::span<const int> pIds);

    static std::mt19937& Engine();
};

// Hands out every value of a range once, in random order, before any repeats.
class NumberChoose {
  public:
    void SetData(int pStart, int pEnd);
    // -1 when there is nothing to pick.
    int CirclePick();
    static void SetShareRange(int pStart, int pEnd) { Shared().SetData(pStart, pEnd); }
    static int SharePick() { return Shared().CirclePick(); }
    static NumberChoose& Shared();

  private:
    std::vector<int> mOriginData;
    std::vector<int> mPickedData;
};

template <class T>
class RandomChoose {
  public:
    explicit RandomChoose(std::vector<T> pItems) : mOriginData(std::move(pItems)) {}
    std::optional<T> CirclePick() {
        if (mPickedData.empty()) {
            mPickedData = mOriginData;
        }
        if (mPickedData.empty()) {
            return std::nullopt;
        }
        const auto index =
            static_cast<std::size_t>(RandomTool::Range(0, static_cast<int>(mPickedData.size())));
        T item = std::move(mPickedData[index]);
        mPickedData.erase(mPickedData.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }
    std::optional<T> PickOnce() const {
        if (mPickedData.empty()) {
            return std::nullopt;
        }
        return mPickedData[static_cast<std::size_t>(
            RandomTool::Range(0, static_cast<int>(mPickedData.size())))];
    }

  private:
    std::vector<T> mOriginData;
    std::vector<T> mPickedData;
};

}  // namespace Vrel
