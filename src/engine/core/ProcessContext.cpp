#include "engine/core/ProcessContext.h"

namespace engine {
namespace {

// Not an owner: the one pointer that says which context is in force.
ProcessContext* gCurrent = nullptr;

}  // namespace

ProcessContext::ProcessContext() : mPrevious(gCurrent) {
    gCurrent = this;
}

ProcessContext::~ProcessContext() {
    mClosing = true;
    // Newest first. A destructor may still reach its older neighbours through Current().
    while (!mSlots.empty()) {
        Slot slot = std::move(mSlots.back());
        mSlots.pop_back();
        slot.object.reset();
    }
    gCurrent = mPrevious;
}

ProcessContext& ProcessContext::Current() {
    if (gCurrent == nullptr) {
        throw std::logic_error(
            "no process context: the program's main (or the test) must create an engine::ProcessContext "
            "before using a process-wide service");
    }
    return *gCurrent;
}

ProcessContext* ProcessContext::TryCurrent() {
    return gCurrent;
}

}  // namespace engine
