#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

// What this machine says about itself, as the native plug-in reports it. A fact the machine
// does not tell is empty (or 0).
struct DeviceFacts {
    std::string language;    // "en-US"
    std::string timeZone;    // an IANA name, "Europe/Berlin"
    std::string model;       // the machine's product name, else its architecture
    std::string osVersion;   // "Linux 6.1.0-18-amd64"
    std::string cpuType;     // the processor's model name
    int memoryMb = 0;        // installed memory
    std::string deviceId;    // a digest of the machine's id: stable per machine, not the id itself
    std::string macAddress;  // of the first interface that has one, "" when none
};

// Where the facts are read from: the environment and a file-system root ("/" for the real
// machine, a folder laid out like one in tests).
struct FactSources {
    std::function<const char*(const char*)> environment;
    std::filesystem::path root = "/";
    std::string unameSystem;   // "Linux"
    std::string unameRelease;  // "6.1.0-18-amd64"
    std::string unameMachine;  // "x86_64"
};

FactSources MachineSources();
DeviceFacts ReadDeviceFacts(const FactSources& sources);

// "en_US.UTF-8" -> "en-US", "de" -> "de"; the C and POSIX locales name no language: "".
std::string LanguageTagOf(std::string_view locale);
// The first that names a zone: the TZ variable (":Area/City" or "Area/City", not a rule such as
// "CET-1"), the text of /etc/timezone, the target of /etc/localtime below ".../zoneinfo/".
std::string TimeZoneOf(std::string_view tzVariable, std::string_view etcTimezone,
                       std::string_view localtimeTarget);
// MemTotal of /proc/meminfo in megabytes; 0 when it is missing or unreadable.
int MemoryMbOf(std::string_view meminfo);
// The first "model name" of /proc/cpuinfo.
std::string CpuModelOf(std::string_view cpuinfo);

}  // namespace sdk
