/*
 * Checks the file storage functions on a real file system: atomic replacement, owner-only
 * permissions, error details and the resolving of names under a folder. Each file test works in
 * its own temporary folder and looks at what is left on disk afterwards, including stray names
 * beside the target. Where a write must break or be killed part-way, a forked child does the
 * writing and reports through a pipe, while the parent inspects the file once the child is gone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/ChildProcess.h"
#include "engine/storage/Files.h"
#include "engine/storage/ScopedUmask.h"
#include "engine/storage/StorageError.h"
#include "engine/storage/TempFolder.h"

namespace engine {
namespace {

using testing::ChildProcess;
using testing::TempFolder;
using namespace std::string_literals;

// Lists one level only, in no defined order, so callers compare it with a single expected name. A
// leftover temporary file would show up as a second one.
std::vector<std::string> FileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(Files, WriteThenReadGivesTheSameBytesInAPrivateFile) {
    TempFolder folder;
    const auto file = folder / "a" / "b" / "record.jss";
    // The s suffix keeps the bytes after the leading zero; a plain C string would end there and
    // test nothing binary.
    const std::string bytes = "\0\xff binary\n"s + std::string(200000, 'z');
    WriteFileAtomic(file, bytes);
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Replacing long contents with none must leave an empty file, which ReadFileIfExists reports
    // as an empty string and not as nullopt.
    WriteFileAtomic(file, "");
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(ReadFileIfExists(file), std::optional<std::string>(""));
    EXPECT_EQ(FileNames(file.parent_path()), std::vector<std::string>{"record.jss"});
}

TEST(Files, NewFilesAndFoldersAreOwnerOnlyWhateverTheUmaskAndOldFoldersAreLeft) {
    TempFolder folder;
    const auto openToAll = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                           std::filesystem::perms::others_exec;
    // Opened to group and others first, so that a write which tightened an existing folder would
    // be noticed below.
    std::filesystem::permissions(folder.Path(), openToAll);
    // A umask of 0 removes no bits, so the modes seen below come from the storage code and not
    // from the environment.
    testing::ScopedUmask permissive(0);

    const auto file = folder / "a" / "b" / "settings.json";
    WriteFileAtomic(file, "{}");
    EXPECT_EQ(testing::ModeOf(file), testing::kOwnerOnlyFile);
    EXPECT_EQ(testing::ModeOf(folder / "a"), testing::kOwnerOnlyFolder);
    EXPECT_EQ(testing::ModeOf(folder / "a" / "b"), testing::kOwnerOnlyFolder);
    EXPECT_EQ(testing::ModeOf(folder.Path()), openToAll) << "a folder that was there is not ours to change";

    const auto made = folder / "made.db";
    MakeOwnerOnlyFile(made);
    EXPECT_EQ(testing::ModeOf(made), testing::kOwnerOnlyFile);
    // Adds one bit to the existing mode, giving RestrictToOwnerIfExists something to take away.
    std::filesystem::permissions(made, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    RestrictToOwnerIfExists(made);
    EXPECT_EQ(testing::ModeOf(made), testing::kOwnerOnlyFile);
    EXPECT_NO_THROW(RestrictToOwnerIfExists(folder / "absent"));
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));

    // A regular file cannot have a folder beneath it, so creating one has to fail.
    WriteFileAtomic(folder / "plain", "x");
    EXPECT_THROW(CreatePrivateFolders(folder / "plain" / "sub"), FileError);
}

TEST(Files, ReadFailuresNameThePathAndTheReason) {
    TempFolder folder;
    const auto missing = folder / "missing.dat";
    try {
        ReadFile(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(error.ErrorNumber(), ENOENT);
        EXPECT_EQ(error.Path(), missing);
        EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos);
    }
    EXPECT_EQ(ReadFileIfExists(missing), std::nullopt);
    EXPECT_THROW(ReadFileIfExists(folder.Path()), FileError);  // a folder is not "missing"
}

// A file cannot take the place of a folder, so the write must fail, and the single name left in
// the parent shows that nothing was abandoned beside it.
TEST(Files, AFailedReplaceKeepsTheTargetAndLeavesNoTemporary) {
    TempFolder folder;
    const auto target = folder / "taken";
    std::filesystem::create_directory(target);
    WriteFileAtomic(target / "inside", "kept");
    EXPECT_THROW(WriteFileAtomic(target, "new"), FileError);
    EXPECT_EQ(ReadFile(target / "inside"), "kept");
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"taken"});

    WriteFileAtomic(folder / "plain", "x");
    EXPECT_THROW(WriteFileAtomic(folder / "plain" / "child", "y"), FileError);
    EXPECT_EQ(ReadFile(folder / "plain"), "x");
}

// A write that fails half-way (here: the file size limit, as a full disk would) must not touch the
// old contents and must clean up its temporary file. Run in a child so the limit stays there.
TEST(Files, AWriteThatFailsHalfWayKeepsTheOldContents) {
    TempFolder folder;
    const auto file = folder / "settings.json";
    WriteFileAtomic(file, "old contents");
    ChildProcess child([&](const ChildProcess::Report& report) {
        // By default SIGXFSZ would end the child at the limit. Ignored, it lets the write fail
        // with EFBIG, which can be caught and reported.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB and the new contents are 1 MiB, so the write cannot complete.
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomic(file, std::string(1024 * 1024, 'n'));
            report(0);
        } catch (const FileError& error) {
            const bool named = std::string(error.what()).find(file.string()) != std::string::npos;
            // 1 means the expected error with the target's path in its text, 2 a different
            // FileError, and 0 above a write that succeeded. Any other exception ends the child
            // without a report, which the parent sees as nullopt.
            report(error.ErrorNumber() == EFBIG && named ? 1 : 2);
        }
    });
    EXPECT_EQ(child.NextReport(), std::optional<std::int32_t>(1));
    child.Wait();
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{"settings.json"});
}

// Length and letter both change from one number to the next, so a mixed or cut file matches no
// version. Version(8) is 101000 times 'i' and Version(9) 102000 times 'j'; the pattern first
// repeats after 182 numbers.
std::string Version(int number) {
    return std::string(100000 + number % 7 * 1000, static_cast<char>('a' + number % 26));
}

// A writer replacing the file over and over is killed at random moments: the file always holds one
// whole version, the last one reported or the one being written when the kill came.
TEST(Files, AKilledWriterLeavesOneWholeVersion) {
    TempFolder folder;
    const auto file = folder / "state.bin";
    WriteFileAtomic(file, Version(0));
    // The fixed seed repeats the same report counts on each run with the same library; the exact
    // instant of the kill still varies.
    std::mt19937 random(777);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int killAfter = std::uniform_int_distribution<int>(1, 40)(random);
        ChildProcess child([&](const ChildProcess::Report& report) {
            // Has no end of its own: the child writes until it is killed. Numbering restarts at 1
            // each round, over the file the previous round left.
            for (int number = 1;; ++number) {
                WriteFileAtomic(file, Version(number));
                report(number);
            }
        });
        int last = 0;
        for (int i = 0; i < killAfter; ++i) {
            last = child.NextReport().value_or(last);
        }
        child.Kill();
        // Reports sent before the kill may still wait in the pipe. Without draining them, last
        // could lag several versions behind and a whole file would be rejected.
        while (const auto number = child.NextReport()) {
            last = *number;
        }
        const std::string contents = ReadFile(file);
        // The kill can fall between the replacement and its report. With last at 12, the file may
        // hold Version(12), 105000 times 'm', or Version(13), 106000 times 'n'.
        EXPECT_TRUE(contents == Version(last) || contents == Version(last + 1))
            << "size " << contents.size() << " after version " << last;
    }
}

// Names are accepted when they still lie below the folder after dots and doubled slashes are
// resolved. Only a component that is exactly two dots climbs, so "..hidden" and "..." are ordinary
// names.
TEST(ResolveUnder, KeepsNamesInsideTheFolder) {
    const std::filesystem::path folder = "/data/lumbra";
    const std::pair<const char*, const char*> accepted[] = {
        {"a.txt", "/data/lumbra/a.txt"},
        {"Config/Trovana.json", "/data/lumbra/Config/Trovana.json"},
        {"./a", "/data/lumbra/a"},
        {"a/./b", "/data/lumbra/a/b"},
        {"a//b", "/data/lumbra/a/b"},
        {"a/../b", "/data/lumbra/b"},
        {"ilcache/", "/data/lumbra/ilcache"},
        {"..hidden", "/data/lumbra/..hidden"},
        {"...", "/data/lumbra/..."},
        {"a\\..\\..\\b", "/data/lumbra/a\\..\\..\\b"},  // a backslash is an ordinary character here
    };
    for (const auto& [name, expected] : accepted) {
        // Paths compare component by component, so a trailing slash left on "ilcache/" would make
        // this fail.
        EXPECT_EQ(ResolveUnder(folder, name), std::filesystem::path(expected)) << name;
    }
    // Refused are empty and absolute names, names that climb out, names that resolve to the folder
    // itself, such as "a/..", and a name with a zero byte, kept whole by the s suffix.
    // "a/b/../../.." goes down two levels and up three.
    const std::string refused[] = {
        "", "/etc/passwd", "//x", "..", "../x", "a/../../x", "a/b/../../..", ".", "a/..", "./", "x\0y"s,
    };
    for (const std::string& name : refused) {
        EXPECT_THROW(ResolveUnder(folder, name), StorageError) << name;
    }
}

TEST(ResolveUnder, TheRefusalNamesTheFolderAndTheName) {
    try {
        // The message must quote the name as it was given, not a resolved form.
        ResolveUnder("/data/lumbra", "../../etc/passwd");
        ADD_FAILURE() << "accepted an escaping name";
    } catch (const StorageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("../../etc/passwd"), std::string::npos) << message;
        EXPECT_NE(message.find("/data/lumbra"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
