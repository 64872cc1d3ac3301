/*
 * Presents the process's one service session to the game as a port of a single world. The
 * constructor configures that session if no earlier one did, and ties it to the world. Start then
 * runs its initialisation as a task owned by this object, and Waiting translates the progress for
 * the loading screen. The remaining methods pass straight through to the shared session.
 */
#include "game/services/QuorexSession.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProcessContext.h"
#include "engine/core/World.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebSystem.h"
#include "game/services/GameServices.h"
#include "service/session/Quorex.h"
#include "service/session/QuorexGlobalBehaviour.h"

namespace lumbra {
namespace {

QuorexCloud::Quorex& ConfiguredSession(const QuorexSession::Settings& settings) {
    engine::ProcessContext& context = engine::ProcessContext::Current();
    // The first settings win: once the process has a session, a later world gets that one and its
    // own settings are ignored.
    if (context.Find<QuorexCloud::Quorex>() == nullptr) {
        QuorexCloud::QuorexSettings quorex;
        quorex.Url = settings.Url;
        // Without a sandbox address both fields hold the normal one, so switching to the sandbox
        // would still reach a configured service.
        quorex.SandboxUrl = settings.SandboxUrl.empty() ? settings.Url : settings.SandboxUrl;
        quorex.SigningPrefix = settings.SigningPrefix;
        quorex.DataFolder = settings.DataFolder;
        quorex.Settings = settings.Store;
        // The process's web client is made before the session, so it is destroyed after it: the
        // requests still in flight then are dropped without resuming anyone.
        quorex.Web = &context.Get<engine::WebClient>();
        QuorexCloud::Quorex::Configure(std::move(quorex));
    }
    return QuorexCloud::Quorex::Application();
}

// The strings are taken by value because the coroutine can outlive the arguments given to Start.
engine::Task<void> RunStart(QuorexCloud::Quorex& quorex, std::string appId, std::string appKey,
                            std::string config, std::function<void(bool)> done) {
    bool started = true;
    try {
        // Returning without an exception is what counts as started. A std::exception is logged and
        // turned into false, so the callback hears of the failure too.
        co_await quorex.Init(std::move(appId), std::move(appKey), std::move(config));
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The service session ended with an error: ") + error.what());
        started = false;
    }
    done(started);
}

}  // namespace

QuorexSession::QuorexSession(engine::World& world, const Settings& settings)
    : mQuorex(ConfiguredSession(settings)) {
    QuorexCloud::QuorexGlobalBehaviour::Attach(world, mQuorex);
    // The returned reference is not needed; asking for the system is what makes the world have it.
    world.Get<engine::WebSystem>();
}

void QuorexSession::Start(const std::string& appId, const std::string& appKey,
                          const std::string& defaultConfigJson, std::function<void(bool started)> done) {
    // The log level, the sandbox choice and the handler are all set before RunStart, so they
    // already hold when Init begins.
    mQuorex.SetLogLevel(QuorexCloud::LogLevel::Warning);
    mQuorex.SetIsSandbox(false);
    // The handler captures nothing, since it is registered with the process's session and not with
    // this object.
    mQuorex.AddOnInitialSuccessed([](const std::string& accountId) {
        engine::Log::Info("Service session started, account " + accountId);
    });
    mStart.emplace(
        RunStart(mQuorex, appId, appKey, defaultConfigJson, [this, done = std::move(done)](bool started) {
            // Recorded before the callback runs, so a caller that asks Waiting from inside it
            // already sees the failure.
            mFailed = !started;
            done(started);
        }));
}

SessionWait QuorexSession::Waiting() const {
    // A failed start outranks the session's own progress, which may still name the step it had
    // reached when the error came.
    if (mFailed) {
        return {SessionWait::Kind::Failed, 0};
    }
    return WaitOf(mQuorex.StartupProgress(), mQuorex.TaskClockNow());
}

// Depends on its arguments alone, so any step and time can be tried without a running session.
// Both must come from the same millisecond clock.
SessionWait QuorexSession::WaitOf(const QuorexCloud::QuorexStartupProgress& progress, std::int64_t now) {
    using Step = QuorexCloud::QuorexStartupProgress::Step;
    switch (progress.Current) {
        case Step::FetchingConfiguration:
        case Step::BindingDevice:
            // Rounded down to the whole seconds that have passed: 2999 ms since the step began
            // gives 2.
            return {SessionWait::Kind::Connecting, static_cast<std::int32_t>((now - progress.Since) / 1000)};
        // From 1 to 1000 ms left gives 1, and 1001 ms gives 2. A retry time already past is raised
        // to 0, so the count never goes negative.
        case Step::WaitingToRetry:
            // Rounded up: "retrying in 0 s" would be said for most of the last second.
            return {
                SessionWait::Kind::Retrying,
                static_cast<std::int32_t>((std::max<std::int64_t>(progress.RetryAt - now, 0) + 999) / 1000)};
        case Step::Stopped:
            return {SessionWait::Kind::Failed, 0};
        // Before the start and after its end there is nothing to wait for, which the default
        // SessionWait says: Nothing, with 0 seconds.
        case Step::NotStarted:
        case Step::Finished:
            break;
    }
    return {};
}

std::int64_t QuorexSession::RemoteUtcTimestamp() const {
    return mQuorex.RemoteUtcTimestamp();
}

std::string QuorexSession::ControlData() {
    return mQuorex.ControlData();
}

bool QuorexSession::IsOrganic() const {
    return mQuorex.IsOrganic();
}

void QuorexSession::LogEvent(const std::string& name) {
    mQuorex.LogEvent(name);
}

// The ledger applies the change at once; its storing completes on its own.
void QuorexSession::AddAsset(const std::string& code, std::int32_t amount) {
    (void)mQuorex.AddAsset(code, amount);
}

// The amount is passed on with its sign unchanged; taking it away is left to the ledger.
void QuorexSession::SubAsset(const std::string& code, std::int32_t amount) {
    (void)mQuorex.SubAsset(code, amount);
}

// The result is dropped, so the caller does not learn how the recording ended.
void QuorexSession::AddBehaviour(const std::string& code, std::int32_t value) {
    (void)mQuorex.AddBehaviour(code, value);
}

}  // namespace lumbra
