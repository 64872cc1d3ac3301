/*
 * Delivers a report by writing its text into a folder, under a file name made from its id. The
 * name doubles as the record of delivery, so a repeated id is answered with true and not written
 * again.
 */
#include "sdk/crash/CrashReportSink.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace sdk::crash {

SentFolderSink::SentFolderSink(std::filesystem::path sentFolder) : mSentFolder(std::move(sentFolder)) {}

bool SentFolderSink::Deliver(const CrashReport& report) {
    const std::filesystem::path target = mSentFolder / (report.id + ".report");
    if (std::filesystem::exists(target)) {
        return true;
    }
    engine::WriteFileAtomic(target, report.text);
    engine::Log::Info("[Crash] sent report " + report.id + ": " + report.signalName + " in build " +
                      report.buildId + ", " + std::to_string(report.frames.size()) + " frames");
    return true;
}

}  // namespace sdk::crash
