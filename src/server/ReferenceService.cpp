/*
 * Joins the stores, signature check, fault injection and HTTP parser into one running service. The
 * connection server passes a stream to the router, whose catch-all patterns lead to Impl::Handle;
 * that answers the unsigned paths itself and sends the rest through the verifier, the faults and
 * Dispatch. Construction opens the stores and saves the configuration, EnableConsole may follow,
 * and Start begins to listen. Impl owns the shared state, and the public methods forward to it.
 */
#include "server/ReferenceService.h"

#include "engine/core/Log.h"
#include "server/AbGroupAssigner.h"
#include "server/ConnectionServer.h"
#include "server/ControlEndpoint.h"
#include "server/CoreConfigDocument.h"
#include "server/HttpRouter.h"
#include "server/RouteTable.h"
#include "server/ServiceStore.h"
#include "server/SignatureVerifier.h"
#include "server/StatisticsStore.h"
#include "server/console/ConsoleService.h"
#include "server/handlers/Handlers.h"
#include "server/lottery/SimulatedPlayers.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace lumbra::server {
namespace {

constexpr std::string_view kGarbageBody = "<html>\x01 this is not JSON {{";

int64_t SystemMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string SigningKey(const ServiceSettings& settings) {
    return settings.signingPrefix + settings.appKey;
}

ConnectionLimits ConnectionLimitsOf(const ServiceSettings& settings) {
    ConnectionLimits limits;
    limits.maxHeaderBytes = settings.maxHeaderBytes;
    limits.maxHeaderLines = settings.maxHeaderLines;
    limits.maxConnectionsPerClient = settings.maxConnectionsPerClient;
    limits.maxConnections = settings.maxConnections;
    limits.workerThreads = settings.workerThreads;
    limits.headerTimeout = std::chrono::milliseconds(settings.headerTimeoutMs);
    limits.idleTimeout = std::chrono::milliseconds(settings.idleTimeoutMs);
    // The allowance on top is a sixteenth of the limit plus 4096 bytes: a limit of 1048576 gives
    // 1048576 + 65536 + 4096 = 1118208 bytes on the wire.
    limits.request.bodyWireBytes = settings.maxBodyBytes + settings.maxBodyBytes / 16 + 4096;
    // One setting serves both limits, but they run separately: the body has a single deadline,
    // while each write of the reply gets the full time again.
    limits.request.bodyTimeout = std::chrono::milliseconds(settings.requestTimeoutMs);
    limits.request.writeTimeout = std::chrono::milliseconds(settings.requestTimeoutMs);
    return limits;
}

// A database failure is turned into a ServiceError here and in the two functions below, so whoever
// constructs the service has one error type to catch for storage and configuration.
std::unique_ptr<ServiceStore> OpenStore(const ServiceSettings& settings) {
    try {
        return std::make_unique<ServiceStore>(settings.databasePath, settings.newPlayersOrganic);
    } catch (const DatabaseError& error) {
        throw ServiceError(error.what());
    }
}

std::unique_ptr<StatisticsStore> OpenStatistics(const ServiceSettings& settings) {
    try {
        return std::make_unique<StatisticsStore>(settings.databasePath);
    } catch (const DatabaseError& error) {
        throw ServiceError(error.what());
    }
}

// The identity callback keeps a reference to store, so the store must outlive the lottery. Impl
// declares store before lottery, which means the lottery is destroyed first.
std::unique_ptr<LotteryStore> OpenLottery(const ServiceSettings& settings, ServiceStore& store,
                                          int64_t nowMs) {
    LotteryRules rules;
    rules.schedule.dailyPeriodMs = settings.dailyLotteryPeriodMs;
    rules.schedule.weeklyPeriodMs = settings.weeklyLotteryPeriodMs;
    rules.seed = settings.lotterySeed;
    rules.simulatedEntries = settings.simulatedLotteryEntries;
    // The profile is looked up whenever the callback runs, not copied when the lottery opens, and
    // an account without a name is shown with an empty one.
    auto identity = [&store](const std::string& accountId) {
        const BoundState profile = store.Profile(accountId);
        LotteryIdentity shown;
        shown.name = profile.name.value_or("");
        const std::string picture = profile.headImageUrl.value_or("");
        // Only a web address is handed on as a picture; anything else gets a drawn avatar.
        if (picture.starts_with("https://") || picture.starts_with("http://")) {
            shown.headImage = picture;
        }
        return shown;
    };
    try {
        return std::make_unique<LotteryStore>(settings.databasePath, rules, identity, nowMs);
    } catch (const DatabaseError& error) {
        throw ServiceError(error.what());
    }
}

// "/avatar/N.png" with N a small decimal number, else none.
std::optional<std::size_t> AvatarIndex(const std::string& path) {
    constexpr std::string_view kPrefix = "/avatar/";
    constexpr std::string_view kSuffix = ".png";
    // The prefix contains no dot, so it cannot overlap the suffix, and a path that passes both
    // tests has at least 12 characters. The subtraction below therefore cannot wrap around.
    if (!path.starts_with(kPrefix) || !path.ends_with(kSuffix)) {
        return std::nullopt;
    }
    const std::string digits = path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    // Six digits at most keep std::stoul within range, and checking each character rules out signs
    // and spaces. "/avatar/12.png" gives 12, while "/avatar/.png" and "/avatar/-1.png" give none.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::stoul(digits));
}

}  // namespace

struct ReferenceService::Impl {
    // The settings are validated before they are moved into the member, and so before any store is
    // opened with them. The other members are then built from the member, not from the emptied
    // parameter.
    explicit Impl(ServiceSettings value)
        : settings((ValidateSettings(value), std::move(value))),
          store(OpenStore(settings)),
          lottery(OpenLottery(settings, *store, NowMs())),
          statistics(OpenStatistics(settings)),
          verifier(settings.appId, SigningKey(settings), settings.timeWindowMs, settings.nonceCapacity),
          faults(settings.allowFaults) {
        // Runs in the constructor body because it needs the opened store; a configuration error
        // ends the construction.
        LoadConfiguration();
        server.set_payload_max_length(settings.maxBodyBytes);
        // Only for the Keep-Alive header the parser writes; the connection server enforces both.
        server.set_keep_alive_max_count(ConnectionLimits{}.maxRequestsPerConnection);
        // The library takes whole seconds, so an idle timeout of 500 ms would round down to 0; it
        // is raised to 1.
        server.set_keep_alive_timeout(
            std::max<time_t>(1, static_cast<time_t>(settings.idleTimeoutMs / 1000)));
        // Before any body is read: a compressed body is refused rather than inflated, since a small
        // one can inflate to any size.
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            const std::string encoding = request.get_header_value("Content-Encoding");
            // A missing header reads as an empty string, and "identity" means the body is sent as
            // it is, so both go on to the routes.
            if (encoding.empty() || encoding == "identity") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Send(response, ServiceReply::Error(415, "compressed request bodies are not accepted"));
            // The body was not read, so the connection cannot carry another request.
            response.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        });
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        };
        // The pattern matches every path, which leaves all routing to Handle. A method without a
        // pattern here, such as PATCH, does not reach it.
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
        server.set_exception_handler(
            [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
                // This text stays in place when the thrown object is not a std::exception, so the
                // log line always has a reason.
                std::string what = "unknown error";
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& exception) {
                    what = exception.what();
                } catch (...) {
                }
                engine::Log::Error("reference service: " + request.method + " " + request.path +
                                   " failed: " + what);
                // The client gets only a general message; the exception's own text goes to the
                // log.
                Send(response, ServiceReply::Error(500, "internal error"));
            });
    }

    // The JSON text in the settings is used only when no file path is given. The result is saved
    // under the app id on each construction, and both kinds of failure leave as ServiceError.
    void LoadConfiguration() {
        try {
            const auto config = settings.configPath.empty()
                                    ? ParseCoreConfig(settings.configJson, settings.appId, "text")
                                    : LoadCoreConfigFile(settings.configPath, settings.appId);
            store->SaveConfiguration(settings.appId, config.dump(), NowMs());
        } catch (const ConfigError& error) {
            throw ServiceError(error.what());
        } catch (const DatabaseError& error) {
            throw ServiceError(error.what());
        }
    }

    // The service's clock: the system time shifted by the configured offset. Handle uses it for
    // the signature check, the stores and the reply envelopes alike, so an offset moves them
    // together and they stay consistent with each other.
    int64_t NowMs() const { return SystemMs() + settings.clockOffsetMs; }

    // Sets the HTTP status from the reply and stamps the envelope with the service's clock, so a
    // reply sent this way carries the shifted time too.
    void Send(httplib::Response& response, const ServiceReply& reply) const {
        response.status = reply.httpStatus;
        response.set_content(EnvelopeJson(reply, NowMs()), "application/json; charset=utf-8");
    }

    // True when the fault answered the request itself.
    bool ApplyFault(const FaultSpec& fault, httplib::Response& response) {
        // The delay comes first and combines with whatever follows. After it a dropped connection
        // wins over a body fault, and a body fault over a plain status. A fault with only a delay
        // falls through to false, and the request is then handled as usual.
        if (fault.delay.count() > 0) {
            faults.Delay(fault.delay);
        }
        if (fault.dropConnection) {
            // Promising a body and then failing to produce it makes the server close the socket
            // after the headers.
            response.status = 200;
            response.set_content_provider(64, "application/json",
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        }
        if (fault.body == FaultSpec::Body::Garbage) {
            // The two body faults keep a scripted status: Garbage with status 503 answers 503 with
            // the garbage text, and without a status it answers 200.
            response.status = fault.status.value_or(200);
            response.set_content(std::string(kGarbageBody), "application/json");
            return true;
        }
        if (fault.body == FaultSpec::Body::Empty) {
            response.status = fault.status.value_or(200);
            response.set_content("", "application/json");
            return true;
        }
        if (fault.status) {
            Send(response, ServiceReply::Error(*fault.status, "injected fault"));
            return true;
        }
        return false;
    }

    // The order of the checks decides what needs a signature. Console, control, avatar and
    // statistics requests return before the verifier runs, so anything added above it is answered
    // unsigned. They also return before a fault is taken, so a fault on "*" does not touch them.
    void Handle(const httplib::Request& request, httplib::Response& response) {
        // A chunked body has no declared length; its wire size is capped with some room for the
        // chunk framing, and the decoded size is held to the same limit as a sized body here.
        if (request.body.size() > settings.maxBodyBytes) {
            Send(response, ServiceReply::Error(413, "request body larger than " +
                                                        std::to_string(settings.maxBodyBytes) + " bytes"));
            return;
        }
        // The console is the operator's, under a token of its own instead of the client's signature.
        if (console && ConsoleService::IsConsolePath(request.path)) {
            console->Handle(request, response, NowMs());
            return;
        }
        if (IsControlPath(request.path)) {
            Send(response, HandleControl(request.path, request.method, request.remote_addr, request.body,
                                         faults, *lottery, NowMs()));
            return;
        }
        // Pictures are fetched by image loaders, which do not sign; they hold nothing private.
        if (const auto avatar = AvatarIndex(request.path); avatar && request.method == "GET") {
            const std::vector<std::uint8_t> png = SimulatedPlayers::AvatarPng(*avatar);
            response.status = 200;
            response.set_content(std::string(png.begin(), png.end()), "image/png");
            return;
        }
        // The framework's statistics reporter sits below the service client and does not sign; its
        // batches grant nothing and are only stored.
        if (request.path.substr(request.path.starts_with('/') ? 1 : 0) == kStatisticsBatchPath) {
            if (request.method != "POST") {
                Send(response, ServiceReply::Error(405, "method " + request.method + " not allowed on " +
                                                            std::string(kStatisticsBatchPath)));
                return;
            }
            // The statistics reply brings its own JSON and is sent as it stands, without the
            // envelope that Send would put around it.
            const StatisticsReply reply = HandleStatisticsBatch(request.body, *statistics, NowMs());
            response.status = reply.httpStatus;
            response.set_content(reply.json, "application/json; charset=utf-8");
            return;
        }
        // The verifier gets the target as the client sent it, query included, and not
        // request.path, which the parser has already decoded. A signature computed over the raw
        // form could not be checked against the decoded one.
        ReceivedRequest received{request.method, request.target, {}, request.body};
        // Copies each name and value pair, so a header sent twice reaches the verifier twice.
        received.headers.assign(request.headers.begin(), request.headers.end());
        const VerifyOutcome outcome = verifier.Verify(received, NowMs());
        if (!outcome.accepted) {
            engine::Log::Info("reference service: refused " + request.method + " " + request.path + ": " +
                              outcome.reason);
            Send(response,
                 ServiceReply::Error(outcome.httpStatus, "signature check failed: " + outcome.reason));
            return;
        }

        // Only after the signature check, so that a request which would be refused anyway cannot use
        // up a fault a test scripted for a real client.
        const std::string path = request.path.starts_with('/') ? request.path.substr(1) : request.path;
        // Faults are looked up without the leading slash, so a request for "/thirdPartyUser/bind"
        // finds the one set for "thirdPartyUser/bind". Taking a fault uses up one of its times
        // even when it only delays and the request goes on to Dispatch.
        if (auto fault = faults.Take(path); fault && ApplyFault(*fault, response)) {
            return;
        }

        // The query is cut from the raw target: "/a/b?x=1&y=2" hands "x=1&y=2" to DecodeQuery, and
        // a target without a question mark gives an empty query.
        const size_t question = request.target.find('?');
        ServiceRequest serviceRequest{request.method, path,
                                      question == std::string::npos
                                          ? decltype(ServiceRequest::query){}
                                          : DecodeQuery(request.target.substr(question + 1)),
                                      request.body};
        ServiceContext context{*store,   groups, settings.appId, NowMs(), settings.maxEventsPerUpload,
                               *lottery, baseUrl};
        Send(response, Dispatch(serviceRequest, context));
    }

    // The order of these members matters. They are initialised from top to bottom, so settings
    // must come first: the stores, the verifier and NowMs all read it.
    ServiceSettings settings;
    std::unique_ptr<ServiceStore> store;
    std::unique_ptr<LotteryStore> lottery;
    std::unique_ptr<StatisticsStore> statistics;
    std::string baseUrl;                      // set before the first request is accepted
    std::unique_ptr<ConsoleService> console;  // set before the first request is accepted
    AbGroupAssigner groups;
    SignatureVerifier verifier;
    FaultInjector faults;
    HttpRouter server;
    // Declared after the router, the stores and the faults its handler reaches through this, so it
    // is destroyed before them.
    ConnectionServer connections{
        ConnectionLimitsOf(settings),
        [this](httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
            return server.Serve(stream, closeConnection, connectionClosed);
        }};
    int port = 0;
};

ReferenceService::ReferenceService(ServiceSettings settings)
    : mImpl(std::make_unique<Impl>(std::move(settings))) {}

// The connections must stop while Impl is still whole, since requests in progress use its members.
// Stop does nothing when the service is not running.
ReferenceService::~ReferenceService() {
    Stop();
}

void ReferenceService::Start() {
    if (mImpl->connections.Running()) {
        return;
    }
    // The port is known only once bound; requests that need the address come after Start returns.
    mImpl->port = mImpl->connections.Start(mImpl->settings.host, mImpl->settings.port);
    // BaseUrl reads the port stored just above, so these two lines cannot change places.
    mImpl->baseUrl = BaseUrl();
    engine::Log::Info("reference service listening on " + BaseUrl());
}

void ReferenceService::EnableConsole(ConsoleSetup setup) {
    // Handle reads the console pointer without a lock, so it may change only while no requests are
    // being served. Until this has run the pointer is null, and console paths are treated like any
    // other.
    if (mImpl->connections.Running()) {
        throw ServiceError("the console is enabled before the service starts");
    }
    mImpl->console = std::make_unique<ConsoleService>(std::move(setup), *mImpl->store, *mImpl->lottery,
                                                      mImpl->settings.appId, mImpl->NowMs());
}

void ReferenceService::Stop() {
    if (!mImpl->connections.Running()) {
        return;
    }
    // Wakes a worker that is sleeping out a fault's delay, so that stopping the connections does
    // not have to wait for it.
    mImpl->faults.Interrupt();
    mImpl->connections.Stop();
}

bool ReferenceService::Running() const {
    return mImpl->connections.Running();
}

// Answers 0 until Start has bound the socket, and BaseUrl shows the same 0 until then. Stop leaves
// the last port in place.
int ReferenceService::Port() const {
    return mImpl->port;
}

std::string ReferenceService::BaseUrl() const {
    return "http://" + mImpl->settings.host + ":" + std::to_string(mImpl->port) + "/";
}

// Includes the configured offset, so a caller that signs requests with this time agrees with the
// verifier's clock.
int64_t ReferenceService::NowMs() const {
    return mImpl->NowMs();
}

// Give the path without its leading slash, or "*": Handle strips the slash before the lookup, so
// "/a/b" would not match. Throws FaultsDisabledError when the settings do not allow faults, and
// std::invalid_argument for a number of times below 1.
void ReferenceService::SetFault(const std::string& path, const FaultSpec& fault) {
    mImpl->faults.Set(path, fault);
}

void ReferenceService::ClearFaults() {
    mImpl->faults.Clear();
}

std::vector<StoredEvent> ReferenceService::StoredEvents() const {
    return mImpl->store->Events();
}

// The reference stays owned by the service and must not be used after it is destroyed; the same
// holds for Lottery.
ServiceStore& ReferenceService::Store() {
    return *mImpl->store;
}

std::vector<StatisticBatch> ReferenceService::StatisticBatches() const {
    return mImpl->statistics->Batches();
}

LotteryStore& ReferenceService::Lottery() {
    return *mImpl->lottery;
}

size_t ReferenceService::RememberedNonces() const {
    return mImpl->verifier.RememberedNonces();
}

}  // namespace lumbra::server
