#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/crash/CrashHandler.h"
#include "sdk/crash/CrashReportSink.h"

namespace sdk::crash {

struct CrashReporterOptions {
    // The application's data folder; reports live in its "crash" folder: "pending" (written by the
    // handler), "sending" (claimed by a start that is delivering them), "sent" (the default sink's
    // stand-in for the vendor's server) and "rejected" (files that are not readable reports).
    std::filesystem::path dataDir;
    // Empty for the build's own id (BuildId()).
    std::string buildId;
    // Null for SentFolderSink on the "sent" folder.
    std::unique_ptr<CrashReportSink> sink;
};

// What one Init did with the reports it found.
struct CrashSendSummary {
    std::size_t sent = 0;
    std::size_t rejected = 0;  // not reports: kept in "rejected", each named in an error line
    std::size_t failed = 0;    // the sink did not take them: kept for the next start
};

// The stand-in of the crash-report SDK. Init sends the reports earlier runs left and then installs
// the crash handler, which stays installed until the reporter is destroyed.
//
// Each found report is sent once: it is first claimed by renaming it from "pending" into "sending",
// then delivered, then removed. A start that dies between the claim and the removal leaves it in
// "sending", and the next start delivers it again under the same id (see CrashReportSink).
class CrashReporter {
  public:
    explicit CrashReporter(CrashReporterOptions options);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Raises std::invalid_argument for an app id that is empty, longer than 128 characters or not
    // printable ASCII without spaces, and std::runtime_error (engine::StorageError for the folders)
    // when the handler cannot be installed; nothing is installed then. Found reports are sent before
    // the handler is installed, whatever the outcome of installing it. A second Init sends what has
    // arrived since and keeps the handler.
    CrashSendSummary Init(std::string_view appId);

    bool HandlerInstalled() const { return mHandler != nullptr; }
    std::filesystem::path PendingFolder() const;

  private:
    CrashSendSummary SendPending();
    void SendClaimed(const std::filesystem::path& file, CrashSendSummary& summary);
    void Reject(const std::filesystem::path& file, const std::string& reason, CrashSendSummary& summary);

    std::filesystem::path mFolder;
    std::string mBuildId;
    std::unique_ptr<CrashReportSink> mSink;
    std::unique_ptr<CrashHandler> mHandler;
};

}  // namespace sdk::crash
