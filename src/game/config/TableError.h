#pragma once

#include <stdexcept>

namespace lumbra {

// A control-data table that cannot be applied. The message names the table, and where it is known
// the row (1-based), the row's key and the cell, so a designer can find the fault in the data.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace lumbra
