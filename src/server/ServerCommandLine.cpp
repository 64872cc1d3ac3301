/*
 * Turns the program's arguments into either filled settings or one error message, and loads the
 * application key from its file. The parser walks the arguments left to right, returns at the
 * first one it cannot accept, and checks for missing required flags only after the walk. Numbers
 * are checked for form here, while paths and identifiers need only be non-empty. Parsing opens no
 * file: it hands back the key file's path, and ReadAppKeyFile must be called separately to get the
 * key, reporting failure by throwing ServiceError instead of returning an error.
 */
#include "server/ServerCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace lumbra::server {
namespace {

// The whole text must be one decimal number, so "80x" is refused because parsing stops before the
// "x", and "70000" because it fits an int but exceeds 65535. Zero passes, as it asks for a free
// port.
std::optional<int> ParsePort(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 ||
        port > 65535) {
        return std::nullopt;
    }
    return port;
}

// Reading into an unsigned type makes std::from_chars refuse a minus sign, so "-5" fails instead
// of wrapping to a huge number. Zero, trailing characters and values too big for size_t give
// nothing as well.
std::optional<size_t> ParsePositive(const std::string& text) {
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The defaults quoted in this text are plain words, not read from ServiceSettings, so a changed
// default or a new flag must be edited here too.
std::string ServerUsage() {
    return "usage: lumbra-server --port N --db FILE --config FILE --app-id ID --app-key-file FILE\n"
           "                     --signing-prefix PREFIX [--allow-faults] [limits]\n"
           "       lumbra-server --report --db FILE\n"
           "  --report            print the events the database holds, per event name and per account,\n"
           "                      and exit; the database is only read (a running service may own it)\n"
           "  --port N            port on 127.0.0.1; 0 picks a free one (default 0). The port in use is\n"
           "                      printed on the first line of standard output.\n"
           "  --db FILE           SQLite database of accounts, bindings, A/B groups, configuration, events\n"
           "  --config FILE       JSON configuration (with control data) to serve\n"
           "  --app-id ID         application id clients sign with\n"
           "  --app-key-file FILE file holding the application key\n"
           "  --signing-prefix P  six upper-case letters put before the key for signing\n"
           "  --allow-faults      enable test-only fault injection on /__control/faults and the\n"
           "                      lotto draw-now call /__control/draw\n"
           "  --organic-new-players  accounts made from now on count as organic installs (default: not)\n"
           "  --daily-lottery-ms N, --weekly-lottery-ms N\n"
           "                      how long a lotto period lasts before it is drawn (default a day, a week)\n"
           "  --lottery-seed N    seed of the winner draws\n"
           "  --max-body-bytes N  largest request body accepted (default 4194304)\n"
           "  --max-connections N connections open at once, in total (default 256)\n"
           "  --max-connections-per-client N\n"
           "                      connections open at once from one address (default 8)\n"
           "The operator console is served at http://127.0.0.1:PORT/console/; its token is written,\n"
           "owner-only, to console-token beside the database at every start.\n"
           "To serve the lumbra game, use the appId, appKey and signingPrefix of its data folder's\n"
           "settings.json (the game makes its own on first run), or it refuses every request.\n";
}

std::variant<ServerCommandLine, CommandLineError> ParseServerCommandLine(
    const std::vector<std::string>& args) {
    ServerCommandLine line;
    // Records that the flag was given, apart from whatever databasePath holds beforehand.
    bool haveDb = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first "=" only, so "--config=a=b.json" gives the value "a=b.json". An
        // argument consumed as the value of the flag before it does not pass through here, so its
        // "=" signs stay untouched.
        if (const size_t equals = flag.find('='); flag.starts_with("--") && equals != std::string::npos) {
            inlineValue = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        }
        // Help ends parsing at once, so the required flags are not demanded; a bad argument
        // standing before it is still reported instead.
        if (flag == "--help" || flag == "-h") {
            line.help = true;
            return line;
        }
        // Flags without a value refuse an inline one, so "--report=no" is an error and does not
        // silently turn the report on.
        if (flag == "--report") {
            if (inlineValue) {
                return CommandLineError{"--report takes no value"};
            }
            line.report = true;
            continue;
        }
        if (flag == "--allow-faults") {
            if (inlineValue) {
                return CommandLineError{"--allow-faults takes no value"};
            }
            line.settings.allowFaults = true;
            continue;
        }
        if (flag == "--organic-new-players") {
            if (inlineValue) {
                return CommandLineError{"--organic-new-players takes no value"};
            }
            line.settings.newPlayersOrganic = true;
            continue;
        }
        // Each value flag picks a destination for its text: string settings are written directly,
        // while the port and the numeric limits go through a temporary text to be parsed below.
        // These variables start afresh for each argument, which the lottery checks further down
        // rely on.
        std::string* target = nullptr;
        std::string portText;
        std::string limitText;
        size_t* limit = nullptr;
        size_t dailyMs = 0;
        size_t weeklyMs = 0;
        size_t seed = 0;
        if (flag == "--daily-lottery-ms") {
            limit = &dailyMs;
        } else if (flag == "--weekly-lottery-ms") {
            limit = &weeklyMs;
        } else if (flag == "--lottery-seed") {
            limit = &seed;
        } else if (flag == "--max-body-bytes") {
            limit = &line.settings.maxBodyBytes;
        } else if (flag == "--max-connections") {
            limit = &line.settings.maxConnections;
        } else if (flag == "--max-connections-per-client") {
            limit = &line.settings.maxConnectionsPerClient;
        }
        // A numeric flag was recognised above, so its text is collected first and the number
        // stored only once it parses.
        if (limit != nullptr) {
            target = &limitText;
        } else if (flag == "--port") {
            target = &portText;
        } else if (flag == "--db") {
            target = &line.settings.databasePath;
            haveDb = true;
        } else if (flag == "--config") {
            target = &line.settings.configPath;
        } else if (flag == "--app-id") {
            target = &line.settings.appId;
        } else if (flag == "--app-key-file") {
            target = &line.appKeyFile;
        } else if (flag == "--signing-prefix") {
            target = &line.settings.signingPrefix;
        } else {
            // Quotes the argument as typed, since flag has already lost any "=value" part.
            return CommandLineError{"unknown option '" + args[i] + "'"};
        }
        // An inline value wins; otherwise the next argument is taken, and advancing i keeps the
        // loop from reading it as a flag. When a flag is repeated, the later value overwrites the
        // earlier one.
        if (inlineValue) {
            *target = *inlineValue;
        } else if (i + 1 < args.size()) {
            *target = args[++i];
        } else {
            return CommandLineError{flag + " needs a value"};
        }
        // Catches both "--db=" and an empty argument after the flag, so an accepted --db leaves a
        // non-empty path.
        if (target->empty()) {
            return CommandLineError{flag + " needs a non-empty value"};
        }
        if (limit != nullptr) {
            const auto value = ParsePositive(limitText);
            if (!value) {
                return CommandLineError{flag + " must be a positive number, not '" + limitText + "'"};
            }
            *limit = *value;
            // The period and seed temporaries are zero unless this very flag filled them, and
            // ParsePositive refuses zero, so a value above zero shows which flag is being handled.
            // For "--daily-lottery-ms 60000" dailyMs is 60000, weeklyMs and seed stay 0, and only
            // the daily period changes.
            if (dailyMs > 0) {
                // The cap at an eighth of INT64_MAX keeps the conversion to a signed number from
                // turning negative and leaves headroom for adding a period to a clock time.
                line.settings.dailyLotteryPeriodMs =
                    static_cast<int64_t>(std::min<size_t>(dailyMs, INT64_MAX / 8));
            }
            if (weeklyMs > 0) {
                line.settings.weeklyLotteryPeriodMs =
                    static_cast<int64_t>(std::min<size_t>(weeklyMs, INT64_MAX / 8));
            }
            if (seed > 0) {
                line.settings.lotterySeed = seed;
            }
        }
        if (flag == "--port") {
            const auto port = ParsePort(portText);
            if (!port) {
                return CommandLineError{"--port must be a number 0-65535, not '" + portText + "'"};
            }
            line.settings.port = *port;
        }
    }
    // A report needs only the database, so it returns before the serving flags are demanded.
    if (line.report) {
        if (!haveDb || line.settings.databasePath.empty()) {
            return CommandLineError{"--report needs --db FILE"};
        }
        return line;
    }
    // The first absent entry is the one reported, so the order here decides which message a user
    // sees. The port is not listed because it may be left at its default.
    const std::pair<const char*, bool> required[] = {
        {"--db", haveDb},
        {"--config", !line.settings.configPath.empty()},
        {"--app-id", !line.settings.appId.empty()},
        {"--app-key-file", !line.appKeyFile.empty()},
        {"--signing-prefix", !line.settings.signingPrefix.empty()},
    };
    for (const auto& [name, present] : required) {
        if (!present) {
            return CommandLineError{std::string("missing ") + name};
        }
    }
    return line;
}

std::string ReadAppKeyFile(const std::string& path) {
    // The error_code overload keeps a file system failure from escaping as another exception type;
    // it simply counts as no regular file. The test also stops directories, which some platforms
    // let a stream open.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw ServiceError("cannot read application key file '" + path + "': no such file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ServiceError("cannot read application key file '" + path + "': " + std::strerror(errno));
    }
    std::ostringstream content;
    // Streaming an empty file inserts nothing and leaves key empty, which the check after trimming
    // reports.
    content << file.rdbuf();
    std::string key = content.str();
    // Editors often end a file with a line break, which would otherwise become part of the key:
    // "abc\r\n" yields "abc". Blanks at the start or inside are kept.
    while (!key.empty() &&
           (key.back() == '\n' || key.back() == '\r' || key.back() == ' ' || key.back() == '\t')) {
        key.pop_back();
    }
    if (key.empty()) {
        throw ServiceError("application key file '" + path + "' is empty");
    }
    return key;
}

}  // namespace lumbra::server
