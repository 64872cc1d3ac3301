/*
 * Reads the flags shared by windowed programs from the argument list into a RunFlags.
 * ParseRunFlags walks the arguments once from left to right, takes the following argument where a
 * flag needs a value, and checks numbers with the two strict parsers. The first bad flag fills
 * `error` and ends the walk. Callers must look at `error` before using the other fields, since a
 * rejected value may already have been stored in them.
 */
#include "engine/window/RunFlags.h"

#include <fcntl.h>

#include <charconv>
#include <climits>
#include <cmath>

namespace engine {
namespace {

// The whole text must be the number: "1.5s" stops at the s and fails, and so does an empty text.
// from_chars also accepts "inf" and "nan", which isfinite turns away.
bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// A number too large for long long is reported as an error by from_chars, so no wrapped value gets
// through.
bool ParseInteger(std::string_view text, long long& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* RunFlagsUsage() {
    return "  --screenshot FILE        write a PNG of the canvas, then exit\n"
           "  --screenshot-delay SEC   seconds before the screenshot (default 1)\n"
           "  --screenshot-frame N     or the frame to take it at\n"
           "  --quit-after SEC         close after this many seconds\n"
           "  --size WxH               window size in pixels (default 450x800, or less\n"
           "                           to fit the screen)\n"
           "  --software               draw with the software renderer\n"
           "  --ready-fd FD            write \"ready\" to this open descriptor once the\n"
           "                           first frame is shown (for launch timing)\n";
}

RunFlags ParseRunFlags(const std::vector<std::string>& args) {
    RunFlags flags;
    for (std::size_t i = 0; i < args.size() && flags.error.empty(); ++i) {
        const std::string& flag = args[i];
        // A flag that takes a value must be listed here as well as below; otherwise its branch
        // sees an empty value and the real one is read as the next flag.
        const bool takesValue = flag == "--screenshot" || flag == "--screenshot-delay" ||
                                flag == "--screenshot-frame" || flag == "--quit-after" || flag == "--size" ||
                                flag == "--ready-fd";
        if (takesValue && i + 1 >= args.size()) {
            flags.error = flag + " needs a value";
            break;
        }
        // Steps past the value, whatever it looks like: "--screenshot --software" names a file
        // "--software" and does not turn on the software renderer.
        const std::string value = takesValue ? args[++i] : std::string();
        double number = 0;
        long long integer = 0;
        if (flag == "--screenshot") {
            if (value.empty()) {
                flags.error = "--screenshot needs a file name";
            }
            flags.run.screenshot = value;
        } else if (flag == "--screenshot-delay") {
            if (!ParseNumber(value, number) || number < 0) {
                flags.error = "--screenshot-delay: not a number of seconds: \"" + value + "\"";
            }
            flags.run.screenshotDelay = number;
        } else if (flag == "--screenshot-frame") {
            if (!ParseInteger(value, integer) || integer < 1) {
                flags.error = "--screenshot-frame: not a frame number: \"" + value + "\"";
            }
            flags.run.screenshotFrame = integer;
        } else if (flag == "--quit-after") {
            if (!ParseNumber(value, number) || number < 0) {
                flags.error = "--quit-after: not a number of seconds: \"" + value + "\"";
            }
            flags.run.quitAfter = number;
        } else if (flag == "--size") {
            const std::size_t x = value.find('x');
            long long width = 0;
            long long height = 0;
            // "450x800" splits at the first x into 450 and 800, while "450x800x2" fails because
            // "800x2" is not wholly a number. The range is checked in long long, so an accepted
            // size fits the int casts below.
            if (x == std::string::npos || !ParseInteger(std::string_view(value).substr(0, x), width) ||
                !ParseInteger(std::string_view(value).substr(x + 1), height) || width < 64 || height < 64 ||
                width > 8192 || height > 8192) {
                flags.error = "--size: expected WIDTHxHEIGHT between 64 and 8192, got \"" + value + "\"";
            }
            flags.app.width = static_cast<int>(width);
            flags.app.height = static_cast<int>(height);
        } else if (flag == "--ready-fd") {
            if (!ParseInteger(value, integer) || integer < 0 || integer > INT_MAX) {
                // The range test comes before fcntl so that the cast to int cannot change the
                // number. F_GETFD only queries the descriptor, failing when it is not open.
                flags.error = "--ready-fd: not a file descriptor: \"" + value + "\"";
            } else if (::fcntl(static_cast<int>(integer), F_GETFD) < 0) {
                flags.error = "--ready-fd: descriptor " + value + " is not open";
            }
            flags.run.readyFd = static_cast<int>(integer);
        } else if (flag == "--software") {
            flags.app.software = true;
        } else {
            // An unknown flag's value lands here too, as the next argument: "--foo 3" leaves both
            // "--foo" and "3", in order.
            flags.rest.push_back(flag);
        }
    }
    return flags;
}

}  // namespace engine
