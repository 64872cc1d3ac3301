/*
 * Follows a crash report through its whole life, using real crashes in forked children. The
 * child's handler writes a file to the pending folder; a later Init in this process claims it into
 * the sending folder, parses it and hands it to a sink. The tests check the contents of the
 * report, the default sink that keeps reports in the sent folder, and recovery when a delivery is
 * cut off or refused.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/ScopedUmask.h"
#include "engine/storage/TempFolder.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/crash/CrashTestSupport.h"

namespace sdk::crash {
namespace {

using engine::testing::TempFolder;
using test_support::FileNames;
using test_support::kTestApp;
using test_support::kTestBuild;
using test_support::Options;
using test_support::RecordingSink;
using test_support::RunCrashingChild;

// Uses the wall clock, because the result is compared with the epoch time stored in a report.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A PROT_NONE page is mapped but allows no access, so the write faults with SIGSEGV. The volatile
// access keeps the compiler from dropping the write.
void WriteToProtectedPage() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

// Deep enough to run into the guard page; the volatile pad keeps every frame on the stack.
int Recurse(int depth) {
    // At 1 KiB or more per frame, a common 8 MiB stack is used up within 8192 calls.
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    // Not reached when starting from 0, but it gives the function a way to return, so the
    // recursion is not plainly endless to the compiler.
    if (depth < 0) {
        return 0;
    }
    // Reading pad after the call keeps this from being a tail call, which could be turned into a
    // loop that never fills the stack.
    return Recurse(depth + 1) + pad[0];
}

void OverflowTheStack() {
    static_cast<void>(Recurse(0));
}

struct CrashCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*crash)();
    int signal;
    bool fault;  // raised by the kernel, so the report has the faulting address
};

// A child crashes in each way the handler catches; the next start finds its report, sends it once
// with what the handler knew, and the start after that sends nothing.
TEST(CrashReporter, ACrashedChildsReportIsSentOnceByTheNextStart) {
    // The stack overflow case also proves that the handler runs on its own stack. The trap builtin
    // raises SIGILL on x86. Signals sent with raise or abort come from the process itself and so
    // have no faulting address.
    const CrashCase cases[] = {
        {"write to a protected page", &WriteToProtectedPage, SIGSEGV, true},
        {"abort", [] { std::abort(); }, SIGABRT, false},
        {"stack overflow", &OverflowTheStack, SIGSEGV, true},
        {"illegal instruction", [] { __builtin_trap(); }, SIGILL, true},
        {"SIGFPE raised", [] { ::raise(SIGFPE); }, SIGFPE, false},
        {"SIGBUS raised", [] { ::raise(SIGBUS); }, SIGBUS, false},
    };
    for (const CrashCase& crash : cases) {
        SCOPED_TRACE(crash.name);
        TempFolder folder;
        // Taken on both sides of the child's run, so the time in the report must fall between the
        // two.
        const std::int64_t before = NowMs();
        const int status = RunCrashingChild(folder.Path(), crash.crash);
        const std::int64_t after = NowMs();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still die of its signal, status " << status;
        EXPECT_EQ(WTERMSIG(status), crash.signal);

        const auto pending = FileNames(folder / "crash/pending");
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(engine::testing::ModeOf(folder / "crash/pending" / pending[0]),
                  engine::testing::kOwnerOnlyFile);

        std::vector<CrashReport> delivered;
        {
            // Confined to a block so that its handler is gone before the second reporter below
            // calls Init.
            CrashReporter reporter(Options(folder.Path(), std::make_unique<RecordingSink>(delivered)));
            const CrashSendSummary summary = reporter.Init(kTestApp);
            EXPECT_EQ(summary.sent, 1u);
            EXPECT_EQ(summary.rejected, 0u);
        }
        ASSERT_EQ(delivered.size(), 1u);
        const CrashReport& report = delivered[0];
        // The id is the file name without its extension, which ties the delivered report to the
        // file the child left.
        EXPECT_EQ(report.id + ".report", pending[0]);
        EXPECT_EQ(report.appId, kTestApp);
        EXPECT_EQ(report.buildId, kTestBuild);
        EXPECT_EQ(report.signal, crash.signal);
        EXPECT_EQ(report.signalName, CrashSignalName(crash.signal));
        EXPECT_GE(report.timeMs, before);
        EXPECT_LE(report.timeMs, after);
        // The pid must be the crashed child's, not that of the process sending the report.
        EXPECT_NE(report.pid, ::getpid());
        EXPECT_EQ(report.address.empty(), !crash.fault);
        ASSERT_FALSE(report.frames.empty());
        bool inThisProgram = false;
        for (const std::string& frame : report.frames) {
            // Looks for the name of the test executable, so renaming that binary means changing
            // this string.
            inThisProgram = inThisProgram || frame.find("sdk_tests") != std::string::npos;
        }
        EXPECT_TRUE(inThisProgram) << "the backtrace should walk this program's frames:\n" << report.text;

        EXPECT_TRUE(FileNames(folder / "crash/pending").empty());
        EXPECT_TRUE(FileNames(folder / "crash/sending").empty());
        // Shares the vector with the first reporter, so a repeated delivery would raise its size
        // to 2.
        CrashReporter again(Options(folder.Path(), std::make_unique<RecordingSink>(delivered)));
        EXPECT_EQ(again.Init(kTestApp).sent, 0u);
        EXPECT_EQ(delivered.size(), 1u) << "a report is sent once";
    }
}

// Without a sink of its own the reporter logs the report and keeps it, owner-only, in "sent".
TEST(CrashReporter, TheDefaultSinkLogsAndKeepsTheReportInTheSentFolder) {
    // With a umask of 0 nothing is masked out, so the owner-only modes checked below have to come
    // from the reporter's own settings.
    engine::testing::ScopedUmask permissive(0);
    TempFolder folder;
    ASSERT_TRUE(WIFSIGNALED(RunCrashingChild(folder.Path(), [] { std::abort(); })));
    const auto pending = FileNames(folder / "crash/pending");
    ASSERT_EQ(pending.size(), 1u);
    // Read now, because Init moves the file out of the pending folder.
    const std::string written = engine::ReadFile(folder / "crash/pending" / pending[0]);

    engine::ScopedLogCapture log;
    // The first start sends the report and the second finds none. The log capture spans both, so
    // the single line counted below also rules out a second send.
    for (int start = 0; start < 2; ++start) {
        CrashReporter reporter(Options(folder.Path(), nullptr));
        EXPECT_EQ(reporter.Init(kTestApp).sent, start == 0 ? 1u : 0u);
    }
    EXPECT_EQ(FileNames(folder / "crash/sent"), pending);
    EXPECT_EQ(engine::ReadFile(folder / "crash/sent" / pending[0]), written);
    EXPECT_EQ(engine::testing::ModeOf(folder / "crash/sent" / pending[0]), engine::testing::kOwnerOnlyFile);
    EXPECT_EQ(engine::testing::ModeOf(folder / "crash/pending"), engine::testing::kOwnerOnlyFolder);
    int sentLines = 0;
    for (const auto& line : log.Lines()) {
        sentLines += line.text.find("[Crash] sent report crash-") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(sentLines, 1);
}

// A start that dies after claiming a report, and a sink that refuses one, both leave it for the
// next start, which delivers it once under the same id.
TEST(CrashReporter, AnInterruptedOrRefusedSendIsDeliveredOnceByALaterStart) {
    class DyingSink : public CrashReportSink {
      public:
        // _exit ends the process at once, without destructors or exit handlers, much as a sudden
        // death during delivery would. The status 7 lets the parent tell this exit from an
        // ordinary one.
        bool Deliver(const CrashReport&) override { ::_exit(7); }
    };
    TempFolder folder;
    ASSERT_TRUE(WIFSIGNALED(RunCrashingChild(folder.Path(), [] { std::abort(); })));
    const auto pending = FileNames(folder / "crash/pending");
    ASSERT_EQ(pending.size(), 1u);

    // The body is empty because this child is meant to end inside Init, while delivering the
    // report left by the first child.
    const int status = RunCrashingChild(
        folder.Path(), [] {}, std::make_unique<DyingSink>());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7) << "the start must have died inside the delivery";
    EXPECT_EQ(FileNames(folder / "crash/sending"), pending) << "claimed before delivery";

    std::vector<CrashReport> refused;
    {
        // This sink records the report but returns false, so it counts as failed and not as sent.
        // That it receives the report at all shows that Init also picks up files left in the
        // sending folder.
        CrashReporter reporter(Options(folder.Path(), std::make_unique<RecordingSink>(refused, false)));
        const CrashSendSummary summary = reporter.Init(kTestApp);
        EXPECT_EQ(summary.sent, 0u);
        EXPECT_EQ(summary.failed, 1u);
    }
    ASSERT_EQ(refused.size(), 1u);

    std::vector<CrashReport> delivered;
    // Two starts share one vector: the first delivers the report, and the second must add nothing.
    for (int start = 0; start < 2; ++start) {
        CrashReporter reporter(Options(folder.Path(), std::make_unique<RecordingSink>(delivered)));
        reporter.Init(kTestApp);
    }
    ASSERT_EQ(delivered.size(), 1u);
    // The id survives both failed attempts, so a receiver can recognise a report it has already
    // seen.
    EXPECT_EQ(delivered[0].id, refused[0].id);
    EXPECT_EQ(delivered[0].id + ".report", pending[0]);
    EXPECT_TRUE(FileNames(folder / "crash/sending").empty());
}

}  // namespace
}  // namespace sdk::crash
