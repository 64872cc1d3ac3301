#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Vrel {

// The framework's logger, written through the engine's log. Formatted lines carry the local time,
// the frame number modulo 999 and the tag "[Vrel] -->"; area lines carry a short prefix.
// Safe to call from any thread.
class TLogger {
  public:
    static constexpr std::string_view kTag = "[Vrel] -->";
    static constexpr std::string_view kErrorPrefix = "TT_";

    static void Debug(std::string_view pMsg);
    static void Warning(std::string_view pMsg);
    static void Error(std::string_view pMsg);
    static void DebugNoTime(std::string_view pMsg);
    static void ErrorNoTime(std::string_view pMsg);

    static void Ad(std::string_view pMsg);
    static void UI(std::string_view pMsg);
    static void Sdk(std::string_view pMsg);
    static void Asset(std::string_view pMsg);
    static void Line(std::string_view pMsg);
    static void Editor(std::string_view pMsg);

    // An error line of: the caller's message, a space, the exception's message, a space, its
    // stack trace (none is kept by C++ exceptions, so that piece is empty).
    static void LogEx(const std::exception& pEx, std::string_view pMsg);
    // The same for whatever is in flight inside a catch (...) block.
    static void LogCurrentException(std::string_view pMsg);
    // Runs a callback of outside code (an advert source, a subscriber): what it throws is logged
    // as above and goes no further, so the caller's step goes on.
    template <class Call>
    static void Guarded(Call&& pCall) {
        try {
            pCall();
        } catch (...) {
            LogCurrentException("");
        }
    }

    [[noreturn]] static void ToEx(std::string_view pMsg);

    // "H:M:S.ms-frame: [Vrel] -->message" for the given wall-clock parts (none padded).
    static std::string FormatLine(int hour, int minute, int second, int millisecond, long long frame,
                                  std::string_view pMsg);

  private:
    static std::string Formatted(std::string_view pMsg);
};

}  // namespace Vrel
