#pragma once

#include <any>

#include "framework/core/callback/LuGameAction.h"

namespace Vrel {

// Arguments of a pool event; `id` picks the handlers that hear it.
class BaseEventArgs {
  public:
    virtual ~BaseEventArgs() = default;
    virtual int id() const = 0;

  protected:
    BaseEventArgs() = default;
};

// A pool handler: (sender, event arguments).
template <class T>
using EventHandler = LuGameAction<std::any, T&>;

enum class EventPoolMode : std::uint8_t {
    Default = 0,
    AllowNoHandler = 0,
    AllowMultiHandler = 0,
    AllowDuplicateHandler = 0,
};

}  // namespace Vrel
