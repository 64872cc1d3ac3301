#include "framework/core/io/IoOperation.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "framework/core/io/IoManager.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/module/LumbraApp.h"
#include "framework/core/module/ModuleEntry.h"
#include "framework/core/module/ModuleHub.h"
#include "framework/core/timer/TimerManager.h"

namespace Vrel {
namespace {

// The part of `file` below the packaged assets folder, when it lies there.
std::optional<std::filesystem::path> InsideAssets(const std::filesystem::path& file,
                                                  const std::filesystem::path& assets) {
    const std::filesystem::path relative =
        std::filesystem::absolute(file).lexically_normal().lexically_relative(
            std::filesystem::absolute(assets).lexically_normal());
    if (relative.empty() || *relative.begin() == ".." || relative == ".") {
        return std::nullopt;
    }
    return relative;
}

// Packaged assets are read through the engine's resources, which keep a name from leaving
// their folder; any other path is an ordinary file.
std::string ReadText(const std::string& path) {
    const std::filesystem::path file(path);
    if (engine::World* world = LumbraApp::World()) {
        engine::Resources& resources = world->Get<engine::Resources>();
        if (const auto relative = InsideAssets(file, resources.Root())) {
            const auto located = resources.Locate(relative->generic_string(), {""});
            if (!located) {
                throw std::runtime_error(path + ": no such file in the packaged assets " +
                                         resources.Root().string());
            }
            return engine::ReadFile(*located);
        }
    }
    return engine::ReadFile(file);
}

}  // namespace

IoOperation& IoOperation::SetPath(std::string pPath) {
    mPath = std::move(pPath);
    return *this;
}

IoOperation& IoOperation::OnComplete(LuGameAction<std::string> pCallback) {
    mTextCallback = std::move(pCallback);
    return *this;
}

void IoOperation::OnStart() {
    TaskBase::OnStart();
    Read();
}

// Also the retry timer's callback; a task cancelled while its retry waited reads nothing.
void IoOperation::Read() {
    mRetry = ITimerOperation();
    if (status() != TaskStatus::Running) {
        return;
    }
    try {
        Complete(ReadText(mPath));
    } catch (const std::exception& error) {
        Fail(error);
    }
}

void IoOperation::Complete(std::string pContent) {
    mContent = std::move(pContent);
    SwitchStatus(TaskStatus::Finished);
}

void IoOperation::Fail(const std::exception& pError) {
    mHasError = true;
    TLogger::LogEx(pError, "");
    SwitchStatus(TaskStatus::Repeat);
}

void IoOperation::OnRepeat() {
    TaskBase::OnRepeat();
    mHasError = false;
    if (status() == TaskStatus::Running) {
        mRetry = ModuleHub::Timer()
                     .Action(LuGameAction<>::From(this, &IoOperation::Read))
                     .SetDelay(static_cast<float>(kRetryFrames))
                     .SetLoop(1);
    }
}

void IoOperation::OnFinish() {
    TaskBase::OnFinish();
    if (IoManager* io = ModuleEntry::FindModule<IoManager>()) {
        io->Release(mPath);
    }
    // Copies: the callback may reset the modules, which returns this record to the pool.
    const LuGameAction<std::string> callback = mTextCallback;
    const std::string content = mContent;
    callback.Invoke(content);
}

void IoOperation::Clear() {
    TaskBase::Clear();
    // The timer module is asked first: while the framework is torn down it is gone, and so is
    // the record the handle names.
    if (TimerManager* timers = ModuleEntry::FindModule<TimerManager>()) {
        timers->Remove(mRetry);
    }
    mRetry = ITimerOperation();
    mPath.clear();
    mContent.clear();
    mTextCallback = {};
    mHasError = false;
}

}  // namespace Vrel
