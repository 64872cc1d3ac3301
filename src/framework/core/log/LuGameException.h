#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Vrel {

// The framework's own error: raised for programming errors (through TLogger::ToEx, which adds the
// "TT_" prefix) and never for runtime faults that callers are expected to handle.
class LuGameException : public std::runtime_error {
  public:
    LuGameException() : std::runtime_error("") {}
    explicit LuGameException(const std::string& pMsg) : std::runtime_error(pMsg) {}
    LuGameException(const std::string& pMsg, std::exception_ptr pInter)
        : std::runtime_error(pMsg), mInner(std::move(pInter)) {}

    const std::exception_ptr& Inner() const { return mInner; }

  private:
    std::exception_ptr mInner;
};

}  // namespace Vrel
