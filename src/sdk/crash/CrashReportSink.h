#pragma once

#include <filesystem>

#include "sdk/crash/CrashReport.h"

namespace sdk::crash {

// Where found reports go: the crash-report vendor's server, in the real SDK. A report whose
// delivery was cut short (the process died in it) is delivered again at the next start under the
// same id, so a sink must treat a second delivery of an id it has as done.
class CrashReportSink {
  public:
    virtual ~CrashReportSink() = default;
    // True once the report is delivered; false (or an exception) leaves it for the next start.
    virtual bool Deliver(const CrashReport& report) = 0;
};

// The stand-in for the vendor's server: a log line, and the report kept in the "sent" folder
// (owner-only, like every data file) under its id.
class SentFolderSink : public CrashReportSink {
  public:
    explicit SentFolderSink(std::filesystem::path sentFolder);
    bool Deliver(const CrashReport& report) override;

  private:
    std::filesystem::path mSentFolder;
};

}  // namespace sdk::crash
