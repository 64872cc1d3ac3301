/*
 * Checks how a notification leaves the program on a desktop and how personal values are masked for
 * the log. One test starts a real child process, a small shell script that writes its arguments to
 * a file, so quoting is checked by what arrives and not by what was meant. The others read the
 * argument list directly, or capture the log to see what remains when no program can be started.
 * The masking tests are tables of input and expected output.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/TempFolder.h"
#include "sdk/push/DesktopNotifier.h"
#include "sdk/push/PushPrivacy.h"

namespace sdk::push {
namespace {

using engine::testing::TempFolder;

// Returns only the pieces that end in a newline; text after the last one is dropped. The script
// ends each argument with a newline, so one argument gives one entry, and a newline left inside an
// argument would show up as an extra entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The program gets the texts as arguments of their own, after "--": shell syntax in them stays
// text, a leading "-" is not an option, markup and control characters are defused.
TEST(DesktopNotifier, TheProgramGetsTheTextsAsPlainArguments) {
    TempFolder folder;
    const std::filesystem::path program = folder / "notify";
    engine::WriteFileAtomic(program,
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    ::chmod(program.c_str(), 0700);
    const std::string title = "-u critical $(touch " + (folder / "one").string() + ")";
    const std::string body = "<b>won</b> & `touch " + (folder / "two").string() + "`;\nrm -rf x";
    {
        // The notifier lives in a block of its own because its end is what guarantees that the
        // argument file is complete before it is read below.
        ProgramNotifier notifier(program);
        EXPECT_TRUE(notifier.Show({"n1", title, body, nullptr}));
    }  // waits for the program
    const std::string shownBody =
        "&lt;b&gt;won&lt;/b&gt; &amp; `touch " + (folder / "two").string() + "`; rm -rf x";
    EXPECT_EQ(Lines(engine::ReadFile(folder / "notify.args")),
              (std::vector<std::string>{"--app-name=Lumbra", "--", title, shownBody}));
    EXPECT_FALSE(std::filesystem::exists(folder / "one"));
    EXPECT_FALSE(std::filesystem::exists(folder / "two"));
}

TEST(DesktopNotifier, LongTextsAreCutOnCharacterBoundaries) {
    std::string title;
    for (int i = 0; i < 100; ++i) {
        title += "\xc3\xa9";  // two bytes each
    }
    const std::vector<std::string> arguments =
        ProgramNotifier::Arguments({"n", title, std::string(2000, '&'), nullptr});
    // The title is 100 characters of two bytes, 200 bytes in all. The first 120 bytes are
    // expected, which is 60 whole characters. Index 2 is the title because the application name
    // and "--" come first.
    EXPECT_EQ(arguments[2], title.substr(0, 120));
    // Of 2000 ampersands 500 are kept, and each becomes the five bytes of "&amp;", so 2500 bytes
    // are expected.
    EXPECT_EQ(arguments[3].size(), 500u * 5) << "cut before escaping: no escape is cut in half";
}

TEST(DesktopNotifier, AMissingProgramOrDesktopFallsBackToALogLine) {
    engine::ScopedLogCapture log;
    ProgramNotifier missing("/nonexistent/notify-send");
    EXPECT_FALSE(missing.Show({"n", "t", "b", nullptr}));
    EXPECT_TRUE(log.Contains("cannot start /nonexistent/notify-send"));

    // A display without a bus, a bus without a display, and two empty strings must each lead to
    // the log notifier: an empty value counts as a missing one.
    for (const auto& [display, bus] :
         {std::pair<const char*, const char*>{nullptr, "unix:path=/x"}, {":0", nullptr}, {"", ""}}) {
        auto notifier = MakeDesktopNotifier(display, nullptr, bus);
        EXPECT_NE(dynamic_cast<LogNotifier*>(notifier.get()), nullptr);
    }
    LogNotifier logged;
    EXPECT_TRUE(logged.Show({"n", "Spins", "full\nagain", nullptr}));
    EXPECT_TRUE(log.Contains("[Push] notification: Spins: full again"));
}

TEST(PushPrivacy, AddressesAndIdsAreMasked) {
    // An address keeps its first character and its domain only when exactly one "@" has text on
    // both sides. Anything else is hidden whole.
    const std::pair<std::string, std::string> emails[] = {
        {"player@example.com", "p***@example.com"},
        {"x@y.z", "x***@y.z"},
        {"@example.com", "***"},
        {"no-at-sign", "***"},
        {"a@", "***"},
        {"a@b@c", "***"},
        {"", "***"},
    };
    for (const auto& [address, masked] : emails) {
        EXPECT_EQ(MaskEmail(address), masked) << address;
    }
    // Eight characters are hidden entirely, while nine show the first four, so a short id never
    // has half or more of itself in the log.
    const std::pair<std::string, std::string> ids[] = {
        {"1a2b3c4d-0000-4000-8000-000000000000", "1a2b***"},
        {"12345678", "***"},
        {"123456789", "1234***"},
        {"", "***"},
    };
    for (const auto& [id, masked] : ids) {
        EXPECT_EQ(MaskUserId(id), masked) << id;
    }
}

}  // namespace
}  // namespace sdk::push
