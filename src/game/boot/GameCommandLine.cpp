/*
 * Turns the program's arguments into a GameCommandLine and supplies the help text. The engine's
 * parser runs first and takes its window flags; the loop here then walks what it left, with small
 * parsers that refuse a seed, time or speed that is not valid from end to end. Once the flags are
 * read one by one, a chain of checks refuses combinations that contradict each other. A bad flag
 * is reported in `error`, not by an exception, so a caller has to look there before using the
 * other fields.
 */
#include "game/boot/GameCommandLine.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "game/boot/ServiceAddress.h"

namespace lumbra {
namespace {

// Takes decimal digits only, up to 18446744073709551615; a larger number fails as out of range.
// from_chars skips no blanks and accepts no sign for an unsigned type, so " 7", "+7" and "-7"
// fail. Comparing `end` with the end of the text refuses "12abc", where reading stops after 12.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// "YYYY-MM-DDTHH:MM:SSZ", a real date and time, UTC.
std::optional<std::int64_t> ParseUtcTime(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Stays 0 unless sscanf gets past the closing Z: %n stores the characters read so far and is
    // not counted in the result. Six numbers without a Z therefore fail the length comparison, as
    // does text after the Z.
    int length = 0;
    // The widths give 14 digits and the separators 6 more characters, hence 20. The size test
    // turns away short forms such as 2026-6-1T12:00:00Z, which sscanf alone would accept.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2dZ%n", &year, &month, &day, &hour, &minute, &second,
                    &length) != 6 ||
        length != static_cast<int>(text.size()) || text.size() != 20) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // %2d also reads a sign, so "-1" arrives as minus one; hence the lower bounds. ok() knows
    // month lengths and leap years: 2026-02-30 is refused, 2028-02-29 passes. A leap second, :60,
    // is refused.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0) {
        return std::nullopt;
    }
    // sys_days counts from 1970-01-01, so the time of day only needs adding: 1970-01-02T00:00:01Z
    // is 86400 + 1 seconds, returned as 86401000.
    const auto at = std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                    std::chrono::seconds{second};
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// A replay's pace: a finite number above 0 (0.25, 4).
bool ParseSpeed(const std::string& text, double& speed) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
    // from_chars also reads "inf" and "nan" as numbers, which isfinite keeps out; the last test
    // refuses 0 and negative paces.
    return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
           std::isfinite(speed) && speed > 0;
}

}  // namespace

// Reads the flags from left to right, so a value given twice keeps the later one: --seed 1 --seed
// 2 leaves 2. A bad flag stops the reading at once, and fields filled before it keep their values.
GameCommandLine ParseGameCommandLine(const std::vector<std::string>& args) {
    GameCommandLine line;
    line.window = engine::ParseRunFlags(args);
    // Copied to the outer `error` so that callers have one field to test; the game's own flags are
    // not looked at in this case.
    if (!line.window.error.empty()) {
        line.error = line.window.error;
        return line;
    }
    const auto& rest = line.window.rest;
    // replaySpeed is 1 by default, so its value cannot tell whether --speed was given, and an
    // explicit --speed 1 without --window must be refused too.
    bool speedGiven = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& flag = rest[i];
        // Has to name each flag whose branch below reads rest[++i], since this test keeps those
        // reads inside the list. The next argument is the value whatever it looks like: --data-dir
        // --headless names a folder "--headless".
        const bool takesValue = flag == "--data-dir" || flag == "--service-url" || flag == "--seed" ||
                                flag == "--assets" || flag == "--record" || flag == "--replay" ||
                                flag == "--start-at" || flag == "--speed";
        if (takesValue && i + 1 >= rest.size()) {
            line.error = flag + " needs a value";
            return line;
        }
        if (flag == "--data-dir") {
            line.dataDir = rest[++i];
        } else if (flag == "--service-url") {
            const ServiceAddress address = CheckServiceAddress(rest[++i]);
            if (!address.error.empty()) {
                line.error = "--service-url: " + address.error;
                return line;
            }
            line.serviceUrl = address.url;
        } else if (flag == "--assets") {
            line.assetsDir = rest[++i];
        } else if (flag == "--seed") {
            std::uint64_t seed = 0;
            if (!ParseSeed(rest[++i], seed)) {
                // `i` has already moved on to the value, so rest[i] is the text to quote here.
                line.error = "--seed needs a whole number, not \"" + rest[i] + "\"";
                return line;
            }
            line.seed = seed;
        } else if (flag == "--start-at") {
            line.startAtMs = ParseUtcTime(rest[++i]);
            // Tests whether a time was parsed, not whether it is zero: 1970-01-01T00:00:00Z gives
            // 0 and is accepted.
            if (!line.startAtMs) {
                line.error = "--start-at needs a UTC time as 2026-06-01T12:00:00Z, not \"" + rest[i] + "\"";
                return line;
            }
        } else if (flag == "--record" || flag == "--replay") {
            // Looks ahead without moving `i`; the assignment below does that once the value is
            // known not to be empty.
            if (rest[i + 1].empty()) {
                line.error = flag + " needs a file";
                return line;
            }
            (flag == "--record" ? line.recordFile : line.replayFile) = rest[++i];
        } else if (flag == "--speed") {
            if (!ParseSpeed(rest[++i], line.replaySpeed)) {
                line.error =
                    "--speed needs a number above 0 (1 the recorded pace, 4 four times as fast), not \"" +
                    rest[i] + "\"";
                return line;
            }
            speedGiven = true;
        } else if (flag == "--window") {
            line.replayWindow = true;
        } else if (flag == "--headless") {
            line.headless = true;
        } else if (flag == "--realtime") {
            line.realtime = true;
        } else if (flag == "--autoplay") {
            line.autoplay = true;
        } else if (flag == "--decline-ads") {
            line.declineAds = true;
        } else if (flag == "--console") {
            line.console = true;
        } else if (flag == "--verbose") {
            line.verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            // Does not end the parsing, so a bad flag further on can set `error` beside `help`.
            line.help = true;
        } else {
            line.error = "unknown flag \"" + flag + "\"";
            return line;
        }
    }
    // These rules wait until the whole line is read, so the order of the flags does not matter.
    // The first rule that matches supplies the message, and later ones may count on the earlier
    // ones having held.
    if (line.realtime && !line.headless) {
        line.error = "--realtime only applies with --headless";
    } else if (line.headless && line.window.run.screenshot) {
        line.error = "--screenshot needs a window; leave out --headless";
    } else if (line.recordFile && line.replayFile) {
        line.error = "--record and --replay cannot be used together";
    } else if (line.replayFile && (line.seed || line.autoplay || line.declineAds || line.serviceUrl)) {
        // The seed is tested for presence, so --seed 0 is refused here as well.
        line.error = "--replay takes the seed, the player and the service from the recording";
    } else if (line.replayWindow && !line.replayFile) {
        line.error = "--window shows a replay: give it --replay FILE";
    } else if (line.replayWindow && line.headless) {
        line.error = "--window and --headless cannot be used together";
    } else if (speedGiven && !line.replayWindow) {
        // The rules above have settled that --window comes with --replay and without --headless,
        // so testing replayWindow is enough.
        line.error = "--speed sets the pace of a replay in a window: give it --replay FILE --window";
    } else if (line.replayFile && line.window.run.screenshot) {
        line.error = "--screenshot is not taken in a replay";

    } else if (line.startAtMs && (!line.headless || line.realtime || line.replayFile)) {
        line.error =
            "--start-at only applies with --headless on the virtual clock, not with --realtime or --replay";
    } else if (line.console && (line.serviceUrl || line.replayFile)) {
        line.error =
            "--console is served by the in-process reference service: not with --service-url or --replay";
    } else if (line.dataDir && line.dataDir->empty()) {
        line.error = "--data-dir needs a folder";
    }
    return line;
}

// Written by hand beside the parser: a flag added to ParseGameCommandLine has to be described here
// too. The first part ends with the heading for the engine's flags, so RunFlagsUsage() must follow
// it directly.
std::string GameUsage() {
    return std::string(
               "usage: lumbra [flags]\n"
               "  --data-dir DIR       where the player's state and the settings file live\n"
               "                       (default $XDG_DATA_HOME/lumbra or ~/.local/share/lumbra)\n"
               "  --service-url URL    the remote service's base address, http:// or https:// (plain http\n"
               "                       only to this machine; a missing trailing / is added). Default: the\n"
               "                       settings file; none there means the reference service started\n"
               "                       in-process. A lumbra-server started on its own must be given this\n"
               "                       data folder's appKey and signingPrefix from settings.json, or it\n"
               "                       refuses every request (\"the service refuses our signature\")\n"
               "  --assets DIR         the packaged assets folder (default: the nearest \"assets\" above\n"
               "                       the program, else the install's share/lumbra, else $LUMBRA_ASSETS)\n"
               "  --headless           no window; the virtual clock runs as fast as the machine allows\n"
               "  --realtime           with --headless: run the clock at wall-clock pace\n"
               "  --seed N             seed the game's draws: with --headless the same seed plays the\n"
               "                       same prizes, stores the same player state and logs the same\n"
               "                       events (lines 'Event \"name\"'); ids and time stamps still differ\n"
               "  --start-at TIME      with --headless: the game's clock starts at this UTC time\n"
               "                       (2026-06-01T12:00:00Z) instead of now; the service keeps its own\n"
               "  --autoplay           a built-in player presses Spin whenever the machine is idle\n"
               "  --decline-ads        with --autoplay: decline every advert offered\n"
               "  --record FILE        write a recording of the session to FILE as it runs (the seed,\n"
               "                       the settings without secrets, the starting player state, every\n"
               "                       input and service reply; format: docs/recording.md)\n"
               "  --replay FILE        play a recording back headless on the virtual clock with its\n"
               "                       recorded replies instead of the network, in a folder of its own,\n"
               "                       then compare the player state with the recorded one (exit 3 and\n"
               "                       the first differing frame when it differs)\n"
               "  --window             with --replay: show the replay in a window as it plays (the\n"
               "                       window's own clicks and keys do not reach the game; closing it\n"
               "                       ends the replay early, exit 4); --size and --software apply\n"
               "  --speed X            with --replay --window: X times the recorded pace (default 1;\n"
               "                       0.25 slower, 4 faster; a speed the drawing cannot keep up with\n"
               "                       runs as fast as drawing allows)\n"
               "  --console            the in-process reference service also serves the operator console\n"
               "                       at /console/ on loopback (its address and the operator token's\n"
               "                       file are logged); not with a service started on its own\n"
               "  --verbose            log debug lines too\n"
               "  --help               this text\n"
               "window and run flags (--quit-after counts game time and ends the run as a quit does):\n") +
           engine::RunFlagsUsage() +
           "exit codes: 0 the game ended normally; 1 it could not start or failed while running;\n"
           "            2 a bad flag or a bad setting (settings.json or LUMBRA_* environment variable) or a\n"
           "              recording that cannot be read; 3 a replay whose player state differs; 4 a replay\n"
           "              whose window was closed before the end (no difference found so far)\n";
}

}  // namespace lumbra
