/*
 * Checks how facts about a Linux machine are derived, first through the pure parsing functions on
 * literal text, then through ReadDeviceFacts on a made-up file tree. FactSources carries the root
 * folder, the environment lookup and the uname strings, so the result does not depend on the
 * machine running the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/storage/TempFolder.h"
#include "sdk/native/DeviceFacts.h"

namespace sdk {
namespace {

TEST(DeviceFactsTest, LocalesBecomeLanguageTags) {
    // The codeset after "." and the modifier after "@" are cut off and the underscore becomes a
    // hyphen. Locales that name no language, and text that is not a locale, give an empty tag.
    const std::map<std::string, std::string> cases = {
        {"en_US.UTF-8", "en-US"},
        {"de_DE@euro", "de-DE"},
        {"pt_BR", "pt-BR"},
        {"fr", "fr"},
        {"C.UTF-8", ""},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
        {"en US", ""},
        {"zh_CN.GB18030", "zh-CN"},
    };
    for (const auto& [locale, tag] : cases) {
        EXPECT_EQ(LanguageTagOf(locale), tag) << locale;
    }
}

TEST(DeviceFactsTest, TimeZoneIsTheFirstSourceThatNamesAZone) {
    struct Case {
        const char* tz;
        const char* etcTimezone;
        const char* localtime;
        const char* expected;
    };
    // The order of preference is the TZ value, the text of etc/timezone, then the target of the
    // localtime link. A leading colon and the path up to "zoneinfo/" are removed, and surrounding
    // blanks are trimmed. A value that does not name a zone falls through to the next source.
    const Case cases[] = {
        {"Europe/Berlin", "Etc/UTC\n", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Berlin"},
        {":America/New_York", "", "", "America/New_York"},
        {":/usr/share/zoneinfo/Europe/Paris", "", "", "Europe/Paris"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Rome\n", "", "Europe/Rome"},  // a rule, not a name
        {"", "  Etc/UTC \n", "/usr/share/zoneinfo/Asia/Tokyo", "Etc/UTC"},
        {"", "", "../usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"", "", "/etc/elsewhere", ""},
        {"../../etc/passwd", "", "", ""},
        {"UTC", "", "", "UTC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeZoneOf(c.tz, c.etcTimezone, c.localtime), c.expected) << c.tz << " | " << c.etcTimezone;
    }
}

TEST(DeviceFactsTest, MemoryAndProcessorAreReadFromTheKernelsText) {
    // 16314212 / 1024 is about 15931.8, and the fraction is dropped. A missing, non-numeric or
    // negative total gives 0.
    EXPECT_EQ(MemoryMbOf("MemTotal:       16314212 kB\nMemFree:  100 kB\n"), 15931);
    EXPECT_EQ(MemoryMbOf("MemFree:  100 kB\n"), 0);
    EXPECT_EQ(MemoryMbOf("MemTotal: lots kB\n"), 0);
    EXPECT_EQ(MemoryMbOf("MemTotal: -5 kB\n"), 0);
    EXPECT_EQ(CpuModelOf("processor\t: 0\nmodel name\t: AMD EPYC 7B13\nflags\t: fpu\n"), "AMD EPYC 7B13");
    EXPECT_EQ(CpuModelOf("processor : 0\nHardware : BCM2835\n"), "");
}

// Creates the missing parent folders first, since an ofstream does not. The stream is a temporary,
// so the text is flushed and the file closed before the function returns.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DeviceFactsTest, AMachineIsReadFromItsFilesAndEnvironment) {
    engine::testing::TempFolder root;
    Write(root / "etc/timezone", "Europe/Lisbon\n");
    Write(root / "proc/meminfo", "MemTotal: 2097152 kB\n");
    Write(root / "proc/cpuinfo", "model name : Test CPU\n");
    Write(root / "etc/machine-id", "0123456789abcdef0123456789abcdef\n");
    Write(root / "sys/class/net/lo/address", "00:00:00:00:00:00\n");
    // Written before eth0, whose address is the one expected below, so creation order does not
    // decide the choice.
    Write(root / "sys/class/net/eth1/address", "aa:bb:cc:dd:ee:02\n");
    Write(root / "sys/class/net/eth0/address", "aa:bb:cc:dd:ee:01\n");
    Write(root / "sys/devices/virtual/dmi/id/product_name", "Test Box 9000\n");

    FactSources sources;
    sources.root = root.Path();
    // Answers for LANG alone. With no TZ value, the zone has to come from etc/timezone.
    sources.environment = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "it_IT.UTF-8" : nullptr;
    };
    sources.unameSystem = "Linux";
    sources.unameRelease = "6.1.0-test";
    sources.unameMachine = "x86_64";

    const DeviceFacts facts = ReadDeviceFacts(sources);
    EXPECT_EQ(facts.language, "it-IT");
    EXPECT_EQ(facts.timeZone, "Europe/Lisbon");
    EXPECT_EQ(facts.model, "Test Box 9000");
    EXPECT_EQ(facts.osVersion, "Linux 6.1.0-test");
    EXPECT_EQ(facts.cpuType, "Test CPU");
    EXPECT_EQ(facts.memoryMb, 2048);
    EXPECT_EQ(facts.macAddress, "aa:bb:cc:dd:ee:01");
    ASSERT_EQ(facts.deviceId.size(), 40u);
    // Searching for the first half of the machine id also catches an id that was merely cut or
    // padded.
    EXPECT_EQ(facts.deviceId.find("0123456789abcdef"), std::string::npos)
        << "the machine id is not handed out";
    EXPECT_EQ(ReadDeviceFacts(sources).deviceId, facts.deviceId) << "stable";

    // A bare machine tells little, and what it does not tell stays empty.
    engine::testing::TempFolder bare;
    // The environment lookup stays unset here, and the read has to cope with that. With no product
    // name file, the model falls back to the uname machine string.
    FactSources nothing;
    nothing.root = bare.Path();
    nothing.unameMachine = "aarch64";
    const DeviceFacts few = ReadDeviceFacts(nothing);
    EXPECT_EQ(few.language, "");
    EXPECT_EQ(few.timeZone, "");
    EXPECT_EQ(few.model, "aarch64");
    EXPECT_EQ(few.memoryMb, 0);
    EXPECT_EQ(few.deviceId, "");
    EXPECT_EQ(few.macAddress, "");
}

}  // namespace
}  // namespace sdk
