#pragma once

#include <cstdint>
#include <string>

namespace lumbra {

// A stored tally; an uploaded one sends the event named after it on every count and counts the
// service's behaviour of the same name.
class Counter {
  public:
    Counter() = default;
    // Starts at 0 and stores it.
    Counter(std::string name, bool needUpload);

    std::int32_t Value = 0;
    std::string Name;
    bool NeedUpload = false;

    void AddValue();
    void GetValue(std::string name, bool needUpload);
};

}  // namespace lumbra
