/*
 * Gathers what the machine tells about itself into one DeviceFacts. MachineSources binds the real
 * environment and uname; ReadDeviceFacts reads through whatever FactSources it is given, so a test
 * folder takes the same path through the code as a real root. Raw text goes to LanguageTagOf,
 * TimeZoneOf, MemoryMbOf and CpuModelOf, which open no files themselves. A source that is missing
 * or unreadable raises no error here: its fact stays empty or 0, or the next source in line
 * answers.
 */
#include "sdk/native/DeviceFacts.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/crypto/Digest.h"
#include "sdk/native/AppIdentity.h"

namespace sdk {
namespace {

constexpr std::string_view kZoneInfo = "zoneinfo/";
constexpr std::string_view kNoMac = "00:00:00:00:00:00";
constexpr std::size_t kDeviceIdLength = 40;
// ReadSmallFile allocates this much for each read and shrinks it afterwards; a longer file is cut
// at 1 MiB.
constexpr std::size_t kFactFileLimit = 1 << 20;

// The result is a view into the caller's text, which must outlive it. Blank text puts first at the
// end and last at the beginning, which gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto notSpace = [](char c) { return !std::isspace(static_cast<unsigned char>(c)); };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return first < last ? std::string_view(&*first, static_cast<std::size_t>(last - first))
                        : std::string_view();
}

// A small text file of the machine's, or "" when it is missing or unreadable. The kernel's files
// report a size of 0, so the read goes by what arrives, up to a limit.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string text(kFactFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that ends before the buffer is full sets the stream's fail state, so gcount tells how
    // much arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The slash tells "Europe/Berlin" from a rule such as "CET-1", whose characters are all allowed;
// only UTC and GMT pass without one. A leading slash or ".." is refused, so an absolute path does
// not pass as a name.
bool IsZoneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) {
        return false;
    }
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+';
    });
    return allowed && (name.find('/') != std::string_view::npos || name == "UTC" || name == "GMT");
}

std::string ZoneBelowZoneInfo(std::string_view path) {
    const std::size_t at = path.rfind(kZoneInfo);
    if (at == std::string_view::npos) {
        return {};
    }
    // "/usr/share/zoneinfo/Europe/Berlin" leaves "Europe/Berlin".
    const std::string_view name = path.substr(at + kZoneInfo.size());
    return IsZoneName(name) ? std::string(name) : std::string();
}

std::string FirstMacAddress(const std::filesystem::path& netFolder) {
    std::error_code error;
    std::vector<std::filesystem::path> interfaces;
    for (std::filesystem::directory_iterator it(netFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() != "lo") {
            interfaces.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the same interface win on each run while the
    // set is unchanged, eth0 before wlan0.
    std::sort(interfaces.begin(), interfaces.end());
    for (const auto& interface : interfaces) {
        const std::string address(Trim(ReadSmallFile(interface / "address")));
        // The length test drops empty files and hardware addresses that are not six bytes long.
        if (address.size() == kNoMac.size() && address != kNoMac) {
            return address;
        }
    }
    return {};
}

}  // namespace

std::string LanguageTagOf(std::string_view locale) {
    // Cuts the encoding and the modifier: "de_DE@euro" becomes "de_DE". With neither present the
    // search gives npos and the whole text stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return {};
    }
    std::string tag;
    for (char c : locale) {
        if (c == '_' || c == '-') {
            tag += '-';
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            tag += c;
        } else {
            return {};
        }
    }
    return tag;
}

std::string TimeZoneOf(std::string_view tzVariable, std::string_view etcTimezone,
                       std::string_view localtimeTarget) {
    std::string_view tz = Trim(tzVariable);
    if (!tz.empty() && tz.front() == ':') {
        tz.remove_prefix(1);
    }
    if (IsZoneName(tz)) {
        return std::string(tz);
    }
    // TZ may also hold a full path, as in ":/usr/share/zoneinfo/Europe/Berlin". Its leading slash
    // failed the test above, so the name is taken from below zoneinfo/.
    if (std::string below = ZoneBelowZoneInfo(tz); !below.empty()) {
        return below;
    }
    if (const std::string_view named = Trim(etcTimezone); IsZoneName(named)) {
        return std::string(named);
    }
    return ZoneBelowZoneInfo(localtimeTarget);
}

int MemoryMbOf(std::string_view meminfo) {
    constexpr std::string_view kTotal = "MemTotal:";
    const std::size_t at = meminfo.find(kTotal);
    if (at == std::string_view::npos) {
        return 0;
    }
    // from_chars skips no leading blanks, so the padding must be trimmed first; it then stops by
    // itself at the blank before "kB".
    const std::string_view rest = Trim(meminfo.substr(at + kTotal.size(), 32));
    long long kilobytes = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    if (error != std::errc() || end == rest.data() || kilobytes <= 0) {
        return 0;
    }
    // Rounds down: 16316412 kB gives 15933. The cap keeps the value within int before the cast.
    return static_cast<int>(std::min<long long>(kilobytes / 1024, 1 << 30));
}

std::string CpuModelOf(std::string_view cpuinfo) {
    std::istringstream lines{std::string(cpuinfo)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view view(line);
        const std::size_t colon = view.find(':');
        // The key is padded before its colon, hence the trim. Splitting at the first colon keeps
        // later ones in the value.
        if (colon != std::string_view::npos && Trim(view.substr(0, colon)) == "model name") {
            return std::string(Trim(view.substr(colon + 1)));
        }
    }
    return {};
}

FactSources MachineSources() {
    FactSources sources;
    sources.environment = [](const char* name) { return std::getenv(name); };
    utsname names{};
    if (::uname(&names) == 0) {
        sources.unameSystem = names.sysname;
        sources.unameRelease = names.release;
        sources.unameMachine = names.machine;
    }
    return sources;
}

DeviceFacts ReadDeviceFacts(const FactSources& sources) {
    const auto variable = [&](const char* name) -> std::string_view {
        const char* value = sources.environment ? sources.environment(name) : nullptr;
        return value ? std::string_view(value) : std::string_view();
    };
    const std::filesystem::path& root = sources.root;
    DeviceFacts facts;
    // The first variable that is set decides, even if it names no language: LC_ALL=C with
    // LANG=de_DE.UTF-8 gives "", not "de-DE".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!variable(name).empty()) {
            facts.language = LanguageTagOf(variable(name));
            break;
        }
    }
    std::error_code error;
    // The paths joined to root have no leading slash, since an absolute right-hand side would
    // replace root. A localtime that is a plain file makes read_symlink fail, and the target then
    // counts as empty.
    const std::filesystem::path localtime = std::filesystem::read_symlink(root / "etc/localtime", error);
    facts.timeZone = TimeZoneOf(variable("TZ"), ReadSmallFile(root / "etc/timezone"),
                                error ? std::string() : localtime.string());
    facts.model = std::string(Trim(ReadSmallFile(root / "sys/devices/virtual/dmi/id/product_name")));
    if (facts.model.empty()) {
        facts.model = sources.unameMachine;
    }
    if (!sources.unameSystem.empty()) {
        facts.osVersion = sources.unameSystem + " " + sources.unameRelease;
    }
    facts.cpuType = CpuModelOf(ReadSmallFile(root / "proc/cpuinfo"));
    facts.memoryMb = MemoryMbOf(ReadSmallFile(root / "proc/meminfo"));
    // The machine id itself is not to be handed out; a digest keyed by our package is stable for
    // this machine and says nothing about it to anyone else.
    const std::string machineFile = ReadSmallFile(root / "etc/machine-id");
    // A view into machineFile, which is why the text is kept in a named variable.
    const std::string_view machineId = Trim(machineFile);
    if (!machineId.empty()) {
        const std::string keyed = std::string(AppIdentity::kBundleId) + ":" + std::string(machineId);
        // Keeps 40 of the digest's 64 hex digits. Changing the key's layout or the length changes
        // the id of each machine.
        facts.deviceId =
            engine::ComputeDigestHex(engine::DigestAlgorithm::Sha256, keyed).substr(0, kDeviceIdLength);
    }
    facts.macAddress = FirstMacAddress(root / "sys/class/net");
    return facts;
}

}  // namespace sdk
