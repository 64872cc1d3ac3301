/*
 * Passes closures between threads through two vectors, locking only to append or swap, so running
 * work can itself call Post without deadlocking.
 */
#include "engine/async/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mMutex);
    mPosted.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    // An item that drains the queue again would run inside the list being walked.
    if (mDraining) {
        return;
    }
    mDraining = true;
    {
        std::lock_guard lock(mMutex);
        // The last drain left mRunning empty, so mPosted becomes empty and no item runs twice.
        mPosted.swap(mRunning);
    }
    for (auto& work : mRunning) {
        try {
            work();
        } catch (const std::exception& fault) {
            Log::Error(std::string("Main-thread work failed: ") + fault.what());
        } catch (...) {
            Log::Error("Main-thread work failed with an exception that is not a std::exception");
        }
    }
    // Destroys the closures while mDraining is still set, so a captured object's destructor that
    // calls Drain returns at once.
    mRunning.clear();
    mDraining = false;
}

}  // namespace engine
