#include "server/ReferenceService.h"

#include "engine/core/Log.h"
#include "server/AbGroupAssigner.h"
#include "server/ControlEndpoint.h"
#include "server/CoreConfigDocument.h"
#include "server/RouteTable.h"
#include "server/ServiceStore.h"
#include "server/SignatureVerifier.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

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

std::unique_ptr<ServiceStore> OpenStore(const ServiceSettings& settings) {
    try {
        return std::make_unique<ServiceStore>(settings.databasePath);
    } catch (const DatabaseError& error) {
        throw ServiceError(error.what());
    }
}

}  // namespace

struct ReferenceService::Impl {
    explicit Impl(ServiceSettings value)
        : settings((ValidateSettings(value), std::move(value))),
          store(OpenStore(settings)),
          verifier(settings.appId, SigningKey(settings), settings.timeWindowMs, settings.nonceCapacity),
          faults(settings.allowFaults) {
        LoadConfiguration();
        server.set_payload_max_length(settings.maxBodyBytes);
        // Short, so that an idle kept-alive connection does not hold up Stop for long.
        server.set_keep_alive_timeout(2);
        // Replies are small; without this each one waits for the peer's delayed acknowledgement.
        server.set_tcp_nodelay(true);
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
        server.set_exception_handler(
            [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr error) {
                std::string what = "unknown error";
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& exception) {
                    what = exception.what();
                } catch (...) {
                }
                engine::Log::Error("reference service: " + request.method + " " + request.path +
                                   " failed: " + what);
                Send(response, ServiceReply::Error(500, "internal error"));
            });
    }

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

    int64_t NowMs() const { return SystemMs() + settings.clockOffsetMs; }

    void Send(httplib::Response& response, const ServiceReply& reply) const {
        response.status = reply.httpStatus;
        response.set_content(EnvelopeJson(reply, NowMs()), "application/json; charset=utf-8");
    }

    // True when the fault answered the request itself.
    bool ApplyFault(const FaultSpec& fault, httplib::Response& response) {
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

    void Handle(const httplib::Request& request, httplib::Response& response) {
        if (IsControlPath(request.path)) {
            Send(response,
                 HandleControl(request.path, request.method, request.remote_addr, request.body, faults));
            return;
        }
        ReceivedRequest received{request.method, request.target, {}, request.body};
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
        if (auto fault = faults.Take(path); fault && ApplyFault(*fault, response)) {
            return;
        }

        const size_t question = request.target.find('?');
        ServiceRequest serviceRequest{request.method, path,
                                      question == std::string::npos
                                          ? decltype(ServiceRequest::query){}
                                          : DecodeQuery(request.target.substr(question + 1)),
                                      request.body};
        ServiceContext context{*store, groups, settings.appId, NowMs(), settings.maxEventsPerUpload};
        Send(response, Dispatch(serviceRequest, context));
    }

    ServiceSettings settings;
    std::unique_ptr<ServiceStore> store;
    AbGroupAssigner groups;
    SignatureVerifier verifier;
    FaultInjector faults;
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> listenEnded = false;
    int port = 0;
};

ReferenceService::ReferenceService(ServiceSettings settings)
    : mImpl(std::make_unique<Impl>(std::move(settings))) {}

ReferenceService::~ReferenceService() {
    Stop();
}

void ReferenceService::Start() {
    if (mImpl->thread.joinable()) {
        return;
    }
    auto& impl = *mImpl;
    if (impl.settings.port == 0) {
        impl.port = impl.server.bind_to_any_port(impl.settings.host);
    } else {
        impl.port =
            impl.server.bind_to_port(impl.settings.host, impl.settings.port) ? impl.settings.port : -1;
    }
    if (impl.port <= 0) {
        throw ServiceError("cannot listen on " + impl.settings.host + ":" +
                           std::to_string(impl.settings.port));
    }
    impl.listenEnded = false;
    impl.thread = std::thread([&impl] {
        impl.server.listen_after_bind();
        impl.listenEnded = true;
    });
    while (!impl.server.is_running()) {
        if (impl.listenEnded) {
            impl.thread.join();
            throw ServiceError("the service stopped while starting on " + impl.settings.host);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Log::Info("reference service listening on " + BaseUrl());
}

void ReferenceService::Stop() {
    if (!mImpl->thread.joinable()) {
        return;
    }
    mImpl->faults.Interrupt();
    mImpl->server.stop();
    mImpl->thread.join();
}

bool ReferenceService::Running() const {
    return mImpl->thread.joinable() && mImpl->server.is_running();
}

int ReferenceService::Port() const {
    return mImpl->port;
}

std::string ReferenceService::BaseUrl() const {
    return "http://" + mImpl->settings.host + ":" + std::to_string(mImpl->port) + "/";
}

int64_t ReferenceService::NowMs() const {
    return mImpl->NowMs();
}

void ReferenceService::SetFault(const std::string& path, const FaultSpec& fault) {
    mImpl->faults.Set(path, fault);
}

void ReferenceService::ClearFaults() {
    mImpl->faults.Clear();
}

std::vector<StoredEvent> ReferenceService::StoredEvents() const {
    return mImpl->store->Events();
}

ServiceStore& ReferenceService::Store() {
    return *mImpl->store;
}

size_t ReferenceService::RememberedNonces() const {
    return mImpl->verifier.RememberedNonces();
}

}  // namespace lumbra::server
