#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A template or scene that cannot be built. The message names the file and the place in it
// ("assets/panels/Main.json: /children/2/components/0: unknown component type \"Imgae\"").
class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
