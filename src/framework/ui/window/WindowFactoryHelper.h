#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Vrel {

// A window class's name without its namespaces: the key its controller is cached under.
class WindowFactoryHelper {
  public:
    template <class T>
    static std::string ClassName() {
        return Readable(typeid(T).name());
    }

  private:
    static std::string Readable(const char* pMangled) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> demangled(
            abi::__cxa_demangle(pMangled, nullptr, nullptr, &status), &std::free);
        std::string name = status == 0 && demangled ? demangled.get() : pMangled;
        const std::size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }
};

}  // namespace Vrel
