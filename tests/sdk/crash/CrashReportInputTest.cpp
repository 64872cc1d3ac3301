/*
 * Feeds the crash reporter bad input of two kinds: damaged files in its pending folder, and app
 * ids or conditions under which it must not install its handler. The first test fills the folder,
 * runs Init and compares the summary, the log and the folders with a table. The second records the
 * process's signal setup beforehand and compares it again once the reporters are gone.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/crash/CrashTestSupport.h"

namespace sdk::crash {
namespace {

using engine::testing::TempFolder;
using test_support::FileNames;
using test_support::kTestApp;
using test_support::Options;
using test_support::RecordingSink;

// Builds a report that is well formed apart from what the caller varies. signalLine and timeLine
// are complete header lines without their newline. With ended false the closing "end" line is left
// out, which is how a file cut short is recognised.
std::string ReportText(std::string_view signalLine, std::string_view timeLine, bool ended) {
    std::string text = "lumbra-crash-report 1\napp: a\nbuild: b\n";
    text += signalLine;
    text += "\n";
    text += timeLine;
    text += "\npid: 42\nbacktrace:\n./lumbra(+0x10)[0x10]\n";
    if (ended) {
        text += "end\n";
    }
    return text;
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    const char* reason;  // a fragment of the error line
};

// What the pending folder may hold besides reports: files cut short, overwritten or made by
// something else. Each is named in an error with what is wrong, kept aside byte for byte, never
// sent, and does not stop the good report beside it.
TEST(CrashReportInput, DamagedFilesAreNamedKeptAsideAndNeverSent) {
    // The ELF bytes are split into two literals because "\x7fE" would be read as one longer hex
    // escape, and the length 6 is given because the string would otherwise stop at its NUL.
    // SIGABRT beside 11 is refused though both are caught signals: number and name must agree. The
    // oversized file is one byte past the limit. The .partial file has complete contents, so its
    // name alone condemns it.
    const DamagedFile files[] = {
        {"crash-1-1.report", "", "the file is empty"},
        {"crash-2-2.report",
         std::string("\x7f"
                     "ELF\0\1",
                     6),
         "NUL bytes"},
        {"crash-3-3.report", ReportText("signal: 11 SIGSEGV", "time: 5", false), "cut short"},
        {"crash-4-4.report", "lumbra-crash-report 2\napp: a\n", "the first line is not"},
        {"crash-5-5.report", ReportText("signal: 99 SIGFOO", "time: 5", true),
         "not one the crash handler catches"},
        {"crash-6-6.report", ReportText("signal: 11 SIGABRT", "time: 5", true),
         "not one the crash handler catches"},
        {"crash-7-7.report", ReportText("signal: 11 SIGSEGV", "time: yesterday", true), "is not a count of"},
        {"crash-8-8.report", "lumbra-crash-report 1\napp: a\nsignal: 11 SIGSEGV\n",
         "should be the \"build: \" line"},
        {"crash-9-9.report", ReportText("signal: 11 SIGSEGV", "time: 5", true) + "more\n",
         "follows the \"end\" line"},
        {"crash-10-10.report", std::string(kMaxCrashReportBytes + 1, 'x'), "bytes, more than"},
        {"crash-11-11.partial", ReportText("signal: 11 SIGSEGV", "time: 5", true),
         "did not finish writing it"},
        {"notes.txt", "hello", "its name is not that of a crash report"},
    };
    TempFolder folder;
    const std::filesystem::path pending = folder / "crash/pending";
    for (const DamagedFile& file : files) {
        engine::WriteFileAtomic(pending / file.name, file.bytes);
    }
    // The number and name agree, and the time is a plain count of milliseconds.
    const std::string good = ReportText("signal: 6 SIGABRT", "time: 1798000000000", true);
    engine::WriteFileAtomic(pending / "crash-12-12.report", good);

    std::vector<CrashReport> delivered;
    // Starts capturing before Init, which is where the rejections are logged.
    engine::ScopedLogCapture log;
    CrashSendSummary summary;
    {
        // The inner block ends this reporter before the next one starts, as two installed handlers
        // cannot share a process.
        CrashReporter reporter(Options(folder.Path(), std::make_unique<RecordingSink>(delivered)));
        summary = reporter.Init(kTestApp);
    }
    EXPECT_EQ(summary.sent, 1u);
    EXPECT_EQ(summary.rejected, std::size(files));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].text, good);
    EXPECT_EQ(delivered[0].timeMs, 1798000000000);
    EXPECT_EQ(delivered[0].frames, std::vector<std::string>{"./lumbra(+0x10)[0x10]"});

    for (const DamagedFile& file : files) {
        SCOPED_TRACE(file.name);
        bool named = false;
        for (const auto& line : log.Lines()) {
            // Level, file name and reason must be found in the same line, so an error about
            // another file does not count.
            named = named || (line.level == engine::LogLevel::Error &&
                              line.text.find(file.name) != std::string::npos &&
                              line.text.find(file.reason) != std::string::npos);
        }
        EXPECT_TRUE(named) << "an error naming the file and \"" << file.reason << "\"";
        EXPECT_EQ(engine::ReadFile(folder / "crash/rejected" / file.name), file.bytes);
    }
    EXPECT_TRUE(FileNames(pending).empty());

    CrashReporter again(Options(folder.Path(), std::make_unique<RecordingSink>(delivered)));
    const CrashSendSummary next = again.Init(kTestApp);
    // A second start finds nothing to do: the rejected folder is not scanned again.
    EXPECT_EQ(next.sent + next.rejected + next.failed, 0u) << "files set aside stay aside";
}

// An app id that cannot be written as one header line is refused before anything is installed;
// two handlers cannot share the process; a reporter's end gives back the handlers it found.
TEST(CrashReportInput, InstallingIsRefusedOrUndoneCleanly) {
    TempFolder folder;
    // Runs parallel to CrashSignals(), one saved action per signal. Passing a null new action to
    // sigaction only reads the current one.
    std::vector<struct sigaction> before(CrashSignals().size());
    for (std::size_t index = 0; index < before.size(); ++index) {
        ASSERT_EQ(::sigaction(CrashSignals()[index], nullptr, &before[index]), 0);
    }
    stack_t stackBefore{};
    ASSERT_EQ(::sigaltstack(nullptr, &stackBefore), 0);

    // Empty, with a space, with a newline, 129 characters long, and with a non-ASCII letter in
    // UTF-8.
    for (const std::string& appId : {std::string(), std::string("two words"), std::string("line\nbreak"),
                                     std::string(129, 'a'), std::string("caf\xc3\xa9")}) {
        SCOPED_TRACE(appId);
        CrashReporter reporter(Options(folder.Path(), nullptr));
        EXPECT_THROW(reporter.Init(appId), std::invalid_argument);
        EXPECT_FALSE(reporter.HandlerInstalled());
    }
    {
        // Both reporters end with this block. The second is destroyed first and never installed
        // anything, so it must leave the first one's handlers alone; the first then puts back what
        // it found.
        CrashReporter first(Options(folder.Path(), nullptr));
        first.Init(kTestApp);
        EXPECT_TRUE(first.HandlerInstalled());
        struct sigaction during {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_sigaction, before[0].sa_sigaction) << "SIGSEGV comes first";
        // Without SA_ONSTACK the handler would run on the ordinary stack, which has no room left
        // after a stack overflow.
        EXPECT_TRUE(during.sa_flags & SA_ONSTACK);

        CrashReporter second(Options(folder.Path(), nullptr));
        try {
            second.Init(kTestApp);
            ADD_FAILURE() << "a second handler was installed";
        } catch (const std::runtime_error& refused) {
            EXPECT_NE(std::string(refused.what()).find("another crash handler"), std::string::npos)
                << refused.what();
        }
        EXPECT_FALSE(second.HandlerInstalled());
    }
    for (std::size_t index = 0; index < before.size(); ++index) {
        SCOPED_TRACE(CrashSignalName(CrashSignals()[index]));
        struct sigaction after {};
        ::sigaction(CrashSignals()[index], nullptr, &after);
        // On Linux sa_sigaction and sa_handler share storage, so this one comparison also covers
        // the default and ignore dispositions.
        EXPECT_EQ(after.sa_sigaction, before[index].sa_sigaction);
        // The C library adds flags of its own (SA_RESTORER) when it sets a disposition.
        constexpr int kOurs = SA_SIGINFO | SA_ONSTACK;
        EXPECT_EQ(after.sa_flags & kOurs, before[index].sa_flags & kOurs);
    }
    stack_t stackAfter{};
    ::sigaltstack(nullptr, &stackAfter);
    EXPECT_EQ(stackAfter.ss_sp, stackBefore.ss_sp);
    // Only the SS_DISABLE bit is compared: it tells whether an alternate stack is set at all.
    EXPECT_EQ(stackAfter.ss_flags & SS_DISABLE, stackBefore.ss_flags & SS_DISABLE);
}

}  // namespace
}  // namespace sdk::crash
