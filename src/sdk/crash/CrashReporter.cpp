/*
 * Moves crash reports through folders under "crash" and installs the handler that writes new ones.
 * Init checks the ids, creates the folders, sends what earlier runs left, and only then installs
 * the handler. A report is renamed from "pending" to "sending", parsed, and given to the sink; it
 * is removed once delivered, moved to "rejected" when unusable, or left in "sending" for a later
 * pass. The folder a file is in is the only record of its progress, so the order of renames and
 * removals matters.
 */
#include "sdk/crash/CrashReporter.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "sdk/crash/BuildId.h"

namespace sdk::crash {
namespace {

// With both ids at this limit the header is 292 bytes, well inside the handler's 2048-byte buffer.
constexpr std::size_t kMaxIdLength = 128;

// Ids go into the report's header lines, so they must stay on one line and read back as written.
void CheckId(std::string_view what, std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) {
        throw std::invalid_argument("crash reporter: the " + std::string(what) + " must be 1 to " +
                                    std::to_string(kMaxIdLength) + " characters, not " +
                                    std::to_string(id.size()));
    }
    for (const char c : id) {
        // Where char is signed, bytes above 127 are negative and fail the first test; where it is
        // unsigned they fail the second.
        if (c <= ' ' || c > '~') {
            throw std::invalid_argument("crash reporter: the " + std::string(what) +
                                        " may hold only printable ASCII characters without spaces");
        }
    }
}

// "crash-<pid>-<milliseconds>", as the handler names its reports.
bool IsReportStem(std::string_view stem) {
    constexpr std::string_view prefix = "crash-";
    if (stem.substr(0, prefix.size()) != prefix) {
        return false;
    }
    stem.remove_prefix(prefix.size());
    // For "crash-412-1700000000000" the rest splits at 3 into "412" and "1700000000000". A further
    // dash lands in the second part and fails the digit test.
    const std::size_t dash = stem.find('-');
    auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 20 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(stem.substr(0, dash)) && digits(stem.substr(dash + 1));
}

std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& folder) {
    // The whole listing is taken before the caller moves any file, so renames cannot disturb the
    // iteration. The order is by name, not by time: "crash-10-..." comes before "crash-9-...".
    // After a listing error the entries found so far are still returned.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        entries.push_back(it->path());
    }
    if (error) {
        engine::Log::Error("[Crash] cannot list " + folder.string() + ": " + error.message());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

CrashReporter::CrashReporter(CrashReporterOptions options)
    : mFolder(options.dataDir / "crash"),
      mBuildId(options.buildId.empty() ? std::string(BuildId()) : std::move(options.buildId)),
      mSink(std::move(options.sink)) {
    if (!mSink) {
        mSink = std::make_unique<SentFolderSink>(mFolder / "sent");
    }
}

CrashReporter::~CrashReporter() = default;

std::filesystem::path CrashReporter::PendingFolder() const {
    return mFolder / "pending";
}

CrashSendSummary CrashReporter::Init(std::string_view appId) {
    // Both checks throw before anything on disk is touched.
    CheckId("app id", appId);
    CheckId("build id", mBuildId);
    // The handler only opens files and creates no folder, so "pending" has to exist before it is
    // installed.
    for (const char* name : {"pending", "sending", "sent", "rejected"}) {
        engine::CreatePrivateFolders(mFolder / name);
    }
    const CrashSendSummary summary = SendPending();
    // A second Init sends again but keeps the first handler, whose header still names the first
    // app id; constructing another while it lives would throw.
    if (!mHandler) {
        // The parser expects these lines in this order, and the final newline is needed because
        // the handler writes its "signal: " line straight after.
        const std::string header =
            std::string(kCrashReportHeader) + "\napp: " + std::string(appId) + "\nbuild: " + mBuildId + "\n";
        mHandler = std::make_unique<CrashHandler>(PendingFolder(), header);
    }
    return summary;
}

CrashSendSummary CrashReporter::SendPending() {
    CrashSendSummary summary;
    // "sending" goes first: the other way round, a report that failed in the pending loop would be
    // tried and counted again in the same pass.
    const std::filesystem::path sending = mFolder / "sending";
    // Claimed by a start that did not live to finish delivering them.
    for (const std::filesystem::path& file : SortedEntries(sending)) {
        SendClaimed(file, summary);
    }
    for (const std::filesystem::path& file : SortedEntries(PendingFolder())) {
        const std::string extension = file.extension().string();
        std::error_code error;
        // symlink_status looks at the link itself, so a symbolic link is set aside instead of its
        // target being read. A failed query also counts as not regular.
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) {
            Reject(file, "it is not a regular file", summary);
        } else if (extension == ".partial") {
            Reject(file, "the crash handler did not finish writing it", summary);
        } else if (extension != ".report" || !IsReportStem(file.stem().string())) {
            Reject(file, "its name is not that of a crash report (crash-<pid>-<milliseconds>.report)",
                   summary);
        } else {
            // The rename is the claim: when two processes try the same file, only one rename
            // succeeds. The name is kept because the report's id is taken from it.
            const std::filesystem::path claimed = sending / file.filename();
            std::filesystem::rename(file, claimed, error);
            if (error) {
                // Gone: another start claimed it first.
                continue;
            }
            SendClaimed(claimed, summary);
        }
    }
    return summary;
}

// Adds one to exactly one of sent, failed and rejected. A failed report stays where it is; a
// rejected one is not tried again once it has been moved.
void CrashReporter::SendClaimed(const std::filesystem::path& file, CrashSendSummary& summary) {
    std::error_code error;
    // Checked before reading so that an oversized file is not loaded: 262144 bytes still pass,
    // 262145 do not.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) {
        Reject(file, "its size cannot be read: " + error.message(), summary);
        return;
    }
    if (size > kMaxCrashReportBytes) {
        Reject(file,
               "it is " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(kMaxCrashReportBytes) + " of any report the handler writes",
               summary);
        return;
    }
    std::string text;
    // A read error may pass, so the file is kept, whereas text that does not parse would fail the
    // same way at each start and is rejected.
    try {
        text = engine::ReadFile(file);
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string("[Crash] ") + failure.what() +
                           "; the report is kept for the next start");
        ++summary.failed;
        return;
    }
    auto parsed = ParseCrashReport(file.stem().string(), text);
    if (const std::string* reason = std::get_if<std::string>(&parsed)) {
        Reject(file, *reason, summary);
        return;
    }
    const CrashReport& report = std::get<CrashReport>(parsed);
    // Stays false when the sink throws, so an exception and a plain refusal take the same path
    // below.
    bool delivered = false;
    try {
        delivered = mSink->Deliver(report);
    } catch (const std::exception& failure) {
        engine::Log::Warning("[Crash] report " + report.id + " was not delivered: " + failure.what());
    }
    if (!delivered) {
        engine::Log::Warning("[Crash] report " + report.id + " is kept for the next start");
        ++summary.failed;
        return;
    }
    // Removed only after delivery. If the process dies in between, the file is found in "sending"
    // and delivered again under the same id, which the sink must accept. A failed removal still
    // counts as sent.
    std::filesystem::remove(file, error);
    if (error) {
        engine::Log::Error("[Crash] report " + report.id + " was delivered but cannot be removed from " +
                           file.string() + ": " + error.message());
    }
    ++summary.sent;
}

void CrashReporter::Reject(const std::filesystem::path& file, const std::string& reason,
                           CrashSendSummary& summary) {
    // Counted before the move, so a file that cannot be moved is counted too.
    ++summary.rejected;
    const std::filesystem::path folder = mFolder / "rejected";
    std::filesystem::path target = folder / file.filename();
    // A rename may replace an existing file, so a free name is sought first: "crash-5-9.report",
    // then "crash-5-9.report.1", then ".2". symlink_status makes a dangling link count as taken.
    for (int copy = 1; std::filesystem::exists(std::filesystem::symlink_status(target)); ++copy) {
        target = folder / (file.filename().string() + "." + std::to_string(copy));
    }
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) {
        engine::Log::Error("[Crash] " + file.string() + " is not a readable crash report: " + reason +
                           "; it cannot be moved aside (" + error.message() + ")");
        return;
    }
    engine::Log::Error("[Crash] " + file.string() + " is not a readable crash report: " + reason +
                       "; kept aside as " + target.string());
}

}  // namespace sdk::crash
