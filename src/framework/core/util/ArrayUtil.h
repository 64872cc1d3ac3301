#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Vrel {

class ArrayUtil {
  public:
    static long long SumList(std::span<const int> pList);
    static long long SumArr(std::span<const int> pArray) { return SumList(pArray); }
    // n entries of 100 / n; none for n of 0 or less.
    static std::vector<int> GetAvgList(int pCount);
    // The first index whose value is at least pCount; 0 when none.
    static std::size_t GetRange(int pCount, std::span<const int> pList);
    template <class T>
    static void Copy(const std::vector<T>& pFrom, std::vector<T>& pTo) {
        pTo.assign(pFrom.begin(), pFrom.end());
    }
    // Element by element, as far as both reach.
    template <class T>
    static void Copy(std::span<const T> pFrom, std::span<T> pTo) {
        for (std::size_t i = 0; i < pFrom.size() && i < pTo.size(); ++i) {
            pTo[i] = pFrom[i];
        }
    }
    template <class T>
    static void ResetList(std::vector<T>& pList) {
        for (T& item : pList) {
            item = T{};
        }
    }
};

}  // namespace Vrel
