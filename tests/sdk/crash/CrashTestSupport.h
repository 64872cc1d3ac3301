#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/ChildProcess.h"
#include "sdk/crash/CrashReporter.h"

namespace sdk::crash::test_support {

inline constexpr const char* kTestApp = "lumbra-test-app";
inline constexpr const char* kTestBuild = "test-build-1";

// Keeps what it is given; `accept` says whether the delivery counts as done.
class RecordingSink : public CrashReportSink {
  public:
    RecordingSink(std::vector<CrashReport>& into, bool accept = true) : mInto(into), mAccept(accept) {}
    bool Deliver(const CrashReport& report) override {
        mInto.push_back(report);
        return mAccept;
    }

  private:
    std::vector<CrashReport>& mInto;
    bool mAccept;
};

inline CrashReporterOptions Options(const std::filesystem::path& dataDir,
                                    std::unique_ptr<CrashReportSink> sink) {
    CrashReporterOptions options;
    options.dataDir = dataDir;
    options.buildId = kTestBuild;
    options.sink = std::move(sink);
    return options;
}

// Runs `body` in a forked child after a reporter's Init, and returns the child's wait status. The
// child leaves no core file behind.
inline int RunCrashingChild(const std::filesystem::path& dataDir, const std::function<void()>& body,
                            std::unique_ptr<CrashReportSink> sink = nullptr) {
    engine::testing::ChildProcess child([&](const engine::testing::ChildProcess::Report&) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        CrashReporter reporter(Options(dataDir, std::move(sink)));
        reporter.Init(kTestApp);
        body();
    });
    return child.Wait();
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace sdk::crash::test_support
