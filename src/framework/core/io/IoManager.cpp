/*
 * Keeps the list of paths being read and starts one IoOperation task for each accepted path. The
 * task gives its path back through Release when it finishes, just before its callback runs, so
 * that callback can ask for the same path again.
 */
#include "framework/core/io/IoManager.h"

#include <algorithm>

#include "framework/core/io/IoOperation.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/task/TaskManager.h"

namespace Vrel {

void IoManager::OnEvent(ModuleState state) {
    if (state != ModuleState::Init) {
        mReading.clear();
    }
}

void IoManager::Read(std::string pPath, LuGameAction<std::string> pCallback) {
    if (IsReading(pPath)) {
        TLogger::Error(pPath + std::string(kAlreadyReading));
        return;
    }
    // Listed before the task exists, and as a copy, because pPath itself is moved into the
    // operation below.
    mReading.push_back(pPath);
    IoOperation& operation = ModuleHub::Task().Create<IoOperation>(TaskBase::DefaultPriority);
    operation.SetPath(std::move(pPath)).OnComplete(std::move(pCallback));
}

void IoManager::Write(std::string_view /*pName*/, std::string_view /*pText*/) {
    TLogger::ToEx("IoManager.Write is not implemented.");
}

bool IoManager::IsReading(std::string_view pPath) const {
    return std::find(mReading.begin(), mReading.end(), pPath) != mReading.end();
}

void IoManager::Release(std::string_view pPath) {
    if (auto found = std::find(mReading.begin(), mReading.end(), pPath); found != mReading.end()) {
        mReading.erase(found);
    }
}

}  // namespace Vrel
