#pragma once

#include <cstdint>
#include <string>

#include "game/data/ShowType.h"

namespace lumbra {

// A currency stored under its name on every change; an uploaded one (coins, tickets) also reports
// each change to the service under the same name, its asset code.
class Assets {
  public:
    Assets() = default;
    // Stores the start value without reporting it.
    Assets(std::string name, std::int32_t number, bool needUpload);

    std::int32_t Value = 0;
    std::string Name;
    bool NeedUpload = false;

    // Saturates at the 32-bit limits rather than wrapping round.
    void AddValue(std::int32_t number, ShowType type);
    // False, with nothing changed, when the balance is below number.
    bool SubValue(std::int32_t number, ShowType type);
    void GetValue(std::string name, bool needUpload);

  private:
    void Show(std::int32_t oldValue, std::int32_t change, ShowType type) const;
};

}  // namespace lumbra
