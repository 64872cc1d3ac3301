/*
 * Takes HTTP requests under the console's path and answers them with either a page file or the
 * JSON of a console call. Handle sets the common headers, then splits on the API prefix: calls
 * must pass the token check before they are copied into a ConsoleRequest and dispatched, while
 * page files are served without a token. The stores, locks and version record belong to or are
 * held by the service object, so all requests share them.
 */
#include "server/console/ConsoleService.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"
#include "server/console/ConsoleApi.h"
#include "server/console/ConsoleToken.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumbra::server {
namespace {

constexpr std::string_view kConsoleRoot = "/console";
constexpr std::string_view kApiPrefix = "/console/api/";
constexpr const char* kTokenHeader = "X-Console-Token";

// Whatever is not listed falls back to 'none', so inline scripts and styles do not run; a page
// that needs another kind of source needs it added here.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

struct PageType {
    std::string_view extension;
    const char* contentType;
};

// Also the list of what may be served: a file with any other extension gets a 404. The match is
// case-sensitive, so "A.JS" is not found.
constexpr std::array kPageTypes = {
    PageType{".html", "text/html; charset=utf-8"},
    PageType{".js", "text/javascript; charset=utf-8"},
    PageType{".css", "text/css; charset=utf-8"},
    PageType{".svg", "image/svg+xml"},
    PageType{".png", "image/png"},
    PageType{".txt", "text/plain; charset=utf-8"},
};

void SetConsoleHeaders(httplib::Response& response) {
    response.set_header("Content-Security-Policy", kContentSecurityPolicy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Cache-Control", "no-store");
}

void SendConsoleJson(httplib::Response& response, const ConsoleReply& reply) {
    response.status = reply.status;
    // Stored texts may hold bytes that are no UTF-8 (a database written by other hands); they are
    // shown replaced rather than failing the whole view.
    response.set_content(reply.json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

// Only plain names of the page's own files: letters, digits, '-', '_', '.' and '/' between names.
bool PlainPageName(std::string_view name) {
    // A leading slash would make the name an absolute path, which replaces the folder when the two
    // are joined. Two dots are refused anywhere, even inside a name such as "a..b.js".
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos ||
        name.find("//") != std::string_view::npos) {
        return false;
    }
    // Spelled-out ASCII ranges do not depend on the locale; a backslash, a percent sign or a space
    // fails here.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == '/';
    });
}

}  // namespace

// The version record is built from the mAppId member, because the parameter has already been moved
// from. This relies on mAppId being declared before mVersions in the class.
ConsoleService::ConsoleService(ConsoleSetup setup, ServiceStore& store, LotteryStore& lottery,
                               std::string appId, int64_t nowMs)
    : mSetup(std::move(setup)),
      mStore(store),
      mLottery(lottery),
      mAppId(std::move(appId)),
      mVersions(store, mAppId) {
    if (const auto version = mVersions.RestoreLatest(nowMs)) {
        engine::Log::Info("console: serving the tables the console saved last (control-data version " +
                          *version + ") over the configuration file's, which has not changed since");
    }
}

bool ConsoleService::IsConsolePath(const std::string& path) {
    // The slash in the second test keeps out paths that merely begin alike, such as "/consoles".
    return path == kConsoleRoot || path.starts_with(std::string(kConsoleRoot) + "/");
}

void ConsoleService::Handle(const httplib::Request& request, httplib::Response& response, int64_t nowMs) {
    // Set before any branch, so that errors and the redirect carry the headers too.
    SetConsoleHeaders(response);
    if (!request.path.starts_with(kApiPrefix)) {
        ServeFile(request, response);
        return;
    }
    // Comes before routing, so without the token a known and an unknown call give the same 401.
    if (!ConsoleTokenMatches(mSetup.token, request.get_header_value(kTokenHeader))) {
        engine::Log::Info("console: refused " + request.method + " " + request.path +
                          " without the operator token");
        SendConsoleJson(response, ConsoleReply::Error(401, "the operator token is missing or wrong"));
        return;
    }
    ConsoleRequest call{request.method, request.path.substr(kApiPrefix.size()), {}, request.body};
    for (const auto& [name, value] : request.params) {
        call.query.emplace(name, value);
    }
    // Holds references to the service's members and a copy of the time, so one call sees one time
    // throughout and the context must not outlive it.
    const ConsoleContext context{mStore, mLottery,  mAppId,         nowMs,
                                 mSetup, mEditLock, mSimulatorLock, mVersions};
    SendConsoleJson(response, DispatchConsole(call, context));
}

void ConsoleService::ServeFile(const httplib::Request& request, httplib::Response& response) {
    if (request.method != "GET" && request.method != "HEAD") {
        SendConsoleJson(response, ConsoleReply::Error(405, "the console's files are only read"));
        return;
    }
    // The page's own files are named relative to "/console/".
    if (request.path == kConsoleRoot) {
        response.status = 302;
        response.set_header("Location", "/console/");
        return;
    }
    // Skips the root and its slash: "/console/app.js" gives "app.js", and "/console/" gives an
    // empty name, which means the index page. The bare "/console" must have been answered above,
    // as this position would lie past its end and substr would throw.
    std::string name = request.path.substr(kConsoleRoot.size() + 1);
    if (name.empty()) {
        name = "index.html";
    }
    const auto type = std::find_if(kPageTypes.begin(), kPageTypes.end(),
                                   [&name](const PageType& page) { return name.ends_with(page.extension); });
    if (!PlainPageName(name) || type == kPageTypes.end()) {
        SendConsoleJson(response, ConsoleReply::Error(404, "no console file " + request.path));
        return;
    }
    try {
        const auto bytes = engine::ReadFileIfExists(engine::ResolveUnder(mSetup.pageFolder, name));
        if (!bytes) {
            SendConsoleJson(response, ConsoleReply::Error(404, "no console file " + request.path));
            return;
        }
        response.status = 200;
        response.set_content(*bytes, type->contentType);
    } catch (const engine::StorageError& error) {
        // The cause goes to the log only; the browser gets the same 404 as for a file that does
        // not exist.
        engine::Log::Error(std::string("console: ") + error.what());
        SendConsoleJson(response, ConsoleReply::Error(404, "no console file " + request.path));
    }
}

}  // namespace lumbra::server
