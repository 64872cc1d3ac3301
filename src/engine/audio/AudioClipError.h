#pragma once

#include <stdexcept>

namespace engine {

// A sound file that is missing or cannot be read; the message names the file and what is wrong.
class AudioClipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
