#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sdk/push/PushTypes.h"

namespace sdk::push {

// What the push client keeps between runs: its user id, the tags sent and the notifications opened
// (the latest kMaxOpened). Stored as JSON, written whole and atomically, owner-only.
struct PushState {
    static constexpr std::size_t kMaxOpened = 100;

    std::string userId;
    std::map<std::string, std::string> tags;
    std::vector<OpenedRecord> opened;
};

// The stored state, or a fresh one when there is none. A file that does not read as the state is
// named in an error with what is wrong, kept aside as "<name>.damaged", and a fresh state is used.
PushState LoadPushState(const std::filesystem::path& file);
void SavePushState(const std::filesystem::path& file, const PushState& state);

}  // namespace sdk::push
