#include "engine/async/MainThreadDispatcher.h"

namespace engine {

MainThreadDispatcher::MainThreadDispatcher(World&) {}

// The pool joins its workers before the queue they complete into goes away.
MainThreadDispatcher::~MainThreadDispatcher() {
    mWorkers.reset();
}

ThreadPool& MainThreadDispatcher::Workers() {
    if (!mWorkers) {
        mWorkers = std::make_unique<ThreadPool>(kWorkerCount, mQueue);
    }
    return *mWorkers;
}

}  // namespace engine
