#pragma once

#include "server/ServiceSettings.h"

#include <string>
#include <variant>
#include <vector>

namespace lumbra::server {

struct ServerCommandLine {
    ServiceSettings settings;
    std::string appKeyFile;
    bool help = false;
    bool report = false;  // print the database's event report instead of serving
};

struct CommandLineError {
    std::string message;
};

// Reads the program's flags (both "--flag value" and "--flag=value"). The key itself is never a
// flag: it is read from the file named by --app-key-file so it stays out of process listings.
std::variant<ServerCommandLine, CommandLineError> ParseServerCommandLine(
    const std::vector<std::string>& args);
std::string ServerUsage();

// The key file's content without trailing line breaks or blanks; throws ServiceError naming the file.
std::string ReadAppKeyFile(const std::string& path);

}  // namespace lumbra::server
