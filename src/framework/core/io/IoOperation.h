#pragma once

#include <string>

#include "framework/core/io/IIoOperation.h"
#include "framework/core/task/TaskBase.h"
#include "framework/core/timer/TimerOperation.h"

namespace Vrel {

// A task that reads one text file whole, retrying a failed read twice, each retry ten frames
// after the failure. Its callback gets the text, or empty text once every read has failed.
class IoOperation : public TaskBase, public IIoOperation {
  public:
    static constexpr int kRetryFrames = 10;

    IoOperation& SetPath(std::string pPath) override;
    IoOperation& OnComplete(LuGameAction<std::string> pCallback) override;

    void OnStart() override;
    void OnRepeat() override;
    void OnFinish() override;
    void Clear() override;

    const std::string& path() const { return mPath; }
    const std::string& content() const { return mContent; }
    bool hasError() const { return mHasError; }

  private:
    void Read();
    // Keeps the text and finishes (the completion step of every read).
    void Complete(std::string pContent);
    void Fail(const std::exception& pError);

    std::string mPath;
    std::string mContent;
    LuGameAction<std::string> mTextCallback;
    bool mHasError = false;
    // The pending retry, so a record returned to the pool takes its retry with it.
    ITimerOperation mRetry;
};

}  // namespace Vrel
