/*
 * Lifecycle states by which TaskManager::OnUpdate picks a task's next hook.
 */
#pragma once

#include <cstdint>

namespace Vrel {

enum class TaskStatus : std::uint8_t { Free = 0, Create = 1, Repeat = 2, Running = 3, Finished = 4 };

}  // namespace Vrel
