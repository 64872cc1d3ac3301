#pragma once

#include <string>
#include <string_view>

namespace sdk::push {

// Log lines carry these in place of the values: an e-mail address keeps its first character and
// its domain ("a***@example.com"), a push user id its first four characters ("1a2b***"); shorter
// ids and text that is not an address are masked whole ("***").
std::string MaskEmail(std::string_view address);
std::string MaskUserId(std::string_view userId);

}  // namespace sdk::push
