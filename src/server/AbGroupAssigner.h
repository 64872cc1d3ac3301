#pragma once

#include "server/ServiceRecords.h"
#include "server/ServiceStore.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace lumbra::server {

// Gives an account a value for every group definition it has none for, and keeps it: the draw
// happens once per account and group, later calls only read what was stored.
class AbGroupAssigner {
  public:
    AbGroupAssigner();

    // definitions: the configuration's AbGroupConfigurations list.
    std::vector<AssignedGroup> Assign(ServiceStore& store, const std::string& accountId,
                                      const nlohmann::ordered_json& definitions, int64_t nowMs);

    // A "Weight" definition draws by the decimal weights of its values; any other strategy, or a
    // definition whose weights are all zero or not numbers, yields its DefaultValue.
    std::string ChooseValue(const nlohmann::ordered_json& definition);

  private:
    std::mutex mMutex;
    std::mt19937_64 mGenerator;
};

}  // namespace lumbra::server
