/*
 * Sums integers, splits 100 into equal shares and finds thresholds, working from the arguments
 * alone.
 */
#include "framework/core/util/ArrayUtil.h"

namespace Vrel {

long long ArrayUtil::SumList(std::span<const int> pList) {
    long long sum = 0;
    for (int value : pList) {
        sum += value;
    }
    return sum;
}

std::vector<int> ArrayUtil::GetAvgList(int pCount) {
    if (pCount <= 0) {
        return {};
    }
    // Integer division drops the remainder: 3 gives 33, 33, 33, and counts above 100 give zeros.
    return std::vector<int>(static_cast<std::size_t>(pCount), 100 / pCount);
}

std::size_t ArrayUtil::GetRange(int pCount, std::span<const int> pList) {
    for (std::size_t i = 0; i < pList.size(); ++i) {
        if (pList[i] >= pCount) {
            return i;
        }
    }
    // Also the answer when the first entry matches.
    return 0;
}

}  // namespace Vrel
