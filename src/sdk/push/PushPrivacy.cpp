#include "sdk/push/PushPrivacy.h"

namespace sdk::push {

std::string MaskEmail(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return "***";
    }
    return std::string(address.substr(0, 1)) + "***" + std::string(address.substr(at));
}

std::string MaskUserId(std::string_view userId) {
    constexpr std::size_t kShown = 4;
    // An id barely longer than what is shown would be given away almost whole.
    if (userId.size() <= 2 * kShown) {
        return "***";
    }
    return std::string(userId.substr(0, kShown)) + "***";
}

}  // namespace sdk::push
