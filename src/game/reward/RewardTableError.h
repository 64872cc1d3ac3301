#pragma once

#include <stdexcept>

namespace lumbra {

// A prize table that cannot serve a draw (a list shorter than an index the draw needs, a negative
// weight). The message names the table and the row; the draw that hit it has changed nothing.
class RewardTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace lumbra
