#include "engine/async/Task.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::task_detail {

void LogUnobservedFault(const std::exception_ptr& error) noexcept {
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& fault) {
            Log::Error(std::string("A dropped task faulted: ") + fault.what());
        } catch (...) {
            Log::Error("A dropped task faulted with an exception that is not a std::exception");
        }
    } catch (...) {
        // The log itself failed (out of memory); there is nowhere left to report to.
    }
}

}  // namespace engine::task_detail
