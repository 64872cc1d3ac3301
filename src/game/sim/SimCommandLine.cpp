/*
 * Turns the simulator's arguments into a SimCommandLine, or into a message about the first
 * argument that cannot be used. The loop splits a flag from its value, then either switches an
 * option on or reads and checks the value; the first error ends it and drops what was read so far.
 * Flags are handled from left to right, so a repeated value flag keeps its last value. The usage
 * text repeats defaults and ranges by hand and must be changed along with them.
 */
#include "game/sim/SimCommandLine.h"

#include <charconv>
#include <limits>

namespace lumbra {
namespace {

// Accepts the text just when the whole of it is one number within the range. "12x" fails because
// parsing stops at the x; an empty text, a leading space, a plus sign or a number too large for
// the type fails as well. `out` is written on success alone, so a default survives a bad value.
template <class Number>
bool ParseNumber(const std::string& text, Number minimum, Number maximum, Number& out) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < minimum || value > maximum) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

std::variant<SimCommandLine, SimCommandLineError> ParseSimCommandLine(const std::vector<std::string>& args) {
    SimCommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Splits at the first equals sign, so "--config=a=b" gives the value "a=b". A short flag
        // is not split: "-h=1" stays whole and ends up as an unknown flag.
        if (const auto equals = flag.find('='); flag.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = flag.substr(equals + 1);
            flag.resize(equals);
        }
        // A value after the equals sign wins. Otherwise the next argument is taken as it stands,
        // even if it starts with dashes, and moving `i` on keeps the loop from reading it again as
        // a flag.
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) {
                return value;
            }
            if (i + 1 < args.size()) {
                return args[++i];
            }
            return std::nullopt;
        };
        // Refuses "--json=1" and the like, so a switch cannot seem to have been turned off by a
        // value.
        const auto noValue = [&](bool& target) -> std::optional<SimCommandLineError> {
            if (value) {
                return SimCommandLineError{flag + " takes no value"};
            }
            target = true;
            return std::nullopt;
        };

        std::optional<SimCommandLineError> error;
        if (flag == "--help" || flag == "-h") {
            error = noValue(line.Help);
        } else if (flag == "--json") {
            error = noValue(line.Json);
        } else if (flag == "--levels") {
            error = noValue(line.Levels);
        } else if (flag == "--plot-json") {
            error = noValue(line.PlotJson);
        } else if (flag == "--no-progress") {
            // noValue can just set a switch to true, but this flag has to clear one. It therefore
            // sets a throwaway and is called for its check.
            bool off = false;
            error = noValue(off);
            line.Progress = false;
        } else if (flag == "--spins" || flag == "--seed" || flag == "--level" || flag == "--config" ||
                   flag == "--players" || flag == "--plot") {
            const auto text = takeValue();
            if (!text) {
                return SimCommandLineError{flag + " needs a value"};
            }
            bool ok = true;
            if (flag == "--spins") {
                // Recorded apart from the number, because a given 1000000 could not be told from
                // the default otherwise.
                line.SpinsGiven = true;
                ok = ParseNumber<std::int64_t>(*text, 1, std::numeric_limits<std::int64_t>::max(),
                                               line.Options.Spins);
            } else if (flag == "--seed") {
                ok = ParseNumber<std::uint64_t>(*text, 0, std::numeric_limits<std::uint64_t>::max(),
                                                line.Options.Seed);
            } else if (flag == "--level") {
                // The range is that of the twelve level indices; the message below and the usage
                // text name it too.
                ok = ParseNumber<std::int32_t>(*text, 0, 11, line.Options.Level);
            } else if (flag == "--players") {
                line.PlayersGiven = true;
                ok = ParseNumber<std::int32_t>(*text, 1, 100'000, line.Players);
            } else if (flag == "--plot") {
                // An empty name, as in "--plot=", is an error. An empty PlotFolder or ConfigFile
                // in the result thus means that the flag was not given.
                ok = !text->empty();
                line.PlotFolder = *text;
            } else {
                ok = !text->empty();
                line.ConfigFile = *text;
            }
            if (!ok) {
                // Has to cover the same flags as the branches above; the last case is what
                // remains, --config.
                const char* expected = flag == "--spins"     ? "a whole number of at least 1"
                                       : flag == "--players" ? "a whole number from 1 to 100000"
                                       : flag == "--seed"    ? "a whole number from 0 to 18446744073709551615"
                                       : flag == "--level"   ? "a level index from 0 to 11"
                                       : flag == "--plot"    ? "a folder name"
                                                             : "a file name";
                return SimCommandLineError{flag + " wants " + expected + ", not \"" + *text + "\""};
            }
        } else {
            // Quotes the argument as typed, so "--foo=1" appears whole and not as the shortened
            // flag.
            return SimCommandLineError{"unknown flag \"" + args[i] + "\""};
        }
        if (error) {
            return *error;
        }
    }
    // Flags are checked one by one, not against each other: --levels and --plot together come back
    // both set, and the caller has to choose.
    return line;
}

// The level range and the 200 players of --levels stand here as plain text, next to the same
// numbers in the parser and in SimCommandLine.
std::string SimUsage() {
    return "usage: lumbra-sim [--spins N] [--seed S] [--level L] [--config FILE] [--json] [--no-progress]\n"
           "       lumbra-sim --levels [--players N] [--seed S] [--config FILE] [--json]\n"
           "       lumbra-sim --plot DIR | --plot-json [--spins N] [--players N] [--seed S] [--config FILE]\n"
           "  Plays the reward rules for a new player and reports what the tables give.\n"
           "  --levels       instead: the spins, sessions and days the twelve zodiac levels take a player\n"
           "                 who plays every spin and watches the day's adverts, expected and simulated\n"
           "  --plot DIR     instead: per level, coins per spin and its spread, the bonus mix, the days to\n"
           "                 finish each level and lotto tickets per day, as four SVG charts in DIR\n"
           "                 (--spins per level, default 200000; --players default 50)\n"
           "  --plot-json    the same figures as one JSON object on standard output\n"
           "  --players N    players simulated for --levels (default 200)\n"
           "  --spins N      spins to play (default 1000000)\n"
           "  --seed S       seed of the random source (default 1); the same seed gives the same run\n"
           "  --level L      level index 0-11 whose weight rows are in effect (default 0)\n"
           "  --config FILE  a service configuration with \"ControlData\", or a control-data object\n"
           "                 (default: the shipped Config/Trovana.json)\n"
           "  --json         one JSON object for machines instead of the table\n"
           "  --no-progress  no progress bar on standard error\n"
           "exit status:\n"
           "  0  every figure agrees with its exact value, or the run was too short to compare\n"
           "     (every spin was the scripted start), or --help\n"
           "  1  the configuration cannot be read or its tables cannot serve a draw\n"
           "  2  a bad command line\n"
           "  3  some figure disagrees with its exact value\n";
}

}  // namespace lumbra
