/*
 * Pins down the stored form of asset bundles: how a source path becomes a bundle file name, how
 * entries sit behind a fixed-size header, and how a manifest ties assets to bundles and bundles to
 * each other. The bundles and manifests are strings in memory, so the file names handed to Read
 * and Parse are only labels that have to reappear in error messages. A small sample bundle is
 * written and then edited at fixed byte offsets, and damaging edits must end in a
 * BundleFormatError. Moving a header field therefore means changing the offsets here as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/tool/AlgorTool.h"
#include "framework/ui/asset/LoadHelper.h"
#include "framework/ui/asset/LoadSheet.h"
#include "framework/ui/bundle/BundleChecksum.h"
#include "framework/ui/bundle/BundleFile.h"
#include "framework/ui/bundle/BundleManifest.h"

namespace Vrel {
namespace {

TEST(BundleNamingTest, NamesAreTheDigestOfTheNormalisedSourcePath) {
    // Digests worked out apart from the code (md5 of the lower-case, '_'-joined path).
    EXPECT_EQ(LoadHelper::GetAbName("shop", AssetSubType::UIModule), "c8ab476f3aa91dd279fd5e5546272f14.mn");
    // The extension takes part in the request here, while the music folder comes from the
    // sub-type.
    EXPECT_EQ(LoadHelper::GetAbName("main.mp3", AssetSubType::MusicBg),
              "627d0508974e92def39799421261caad.mn");
    EXPECT_EQ(LoadHelper::ManifestAbName(), "6a992d5529f459a44fee58c733255e86.mn");
    // One bundle for a whole folder, whatever is asked for in it.
    EXPECT_EQ(LoadHelper::GetAbName("any", AssetSubType::UIFont), "5706ab2dbc0a0f93e40198c97e8ed775.mn");
    EXPECT_EQ(LoadHelper::GetAbName("other", AssetSubType::UIFont), "5706ab2dbc0a0f93e40198c97e8ed775.mn");
    // Case and backslashes do not make another bundle; another folder does.
    EXPECT_EQ(LoadHelper::GetAbName("Shop", AssetSubType::UIModule),
              LoadHelper::GetAbName("shop", AssetSubType::UIModule));
    // PathToAbName gives the bare digest; GetAbName gives the same digest with ".mn" added, as the
    // first check shows for the same module.
    EXPECT_EQ(LoadHelper::PathToAbName("Assets\\Game\\ArtRes\\ui\\modules\\shop"),
              "c8ab476f3aa91dd279fd5e5546272f14");
    // Both calls ask for "main", so only the folder behind the sub-type can make the names differ.
    EXPECT_NE(LoadHelper::GetAbName("main", AssetSubType::UITexture),
              LoadHelper::GetAbName("main", AssetSubType::MusicBg));
    // A leading dot is a name, not an extension; a name ending in "mn" keeps its dots.
    EXPECT_EQ(LoadHelper::PathToAbName(".hidden"), LoadHelper::EnMixAbName(".hidden"));
    EXPECT_EQ(LoadHelper::PathToAbName("a.b.mn"), LoadHelper::EnMixAbName("a.b.mn"));
    // Asking again after ClearCache must give the first answer, so a name cannot depend on what
    // was looked up before it.
    LoadHelper::ClearCache();
    EXPECT_EQ(LoadHelper::GetAbName("shop", AssetSubType::UIModule), "c8ab476f3aa91dd279fd5e5546272f14.mn");
}

TEST(BundleNamingTest, CatalogueRowsAndNameCheck) {
    const auto music = LoadSheet::GetLoadData(AssetMainType::Music);
    // Fatal on a mismatch, because the next lines index into the rows. A main type yields a list
    // of rows, a sub-type yields one row.
    ASSERT_EQ(music.size(), 4u);
    EXPECT_EQ(music[0]->subType, AssetSubType::MusicBg);
    EXPECT_EQ(music[1]->subType, AssetSubType::MusicEffct);
    EXPECT_EQ(LoadSheet::GetLoadData(AssetSubType::UISprite).ext,
              (std::vector<std::string>{"png", "jpg", "tga", "spriteatlas"}));
    EXPECT_EQ(LoadSheet::GetLoadData(AssetSubType::Thing).assetPath, "Assets/Game/ArtRes/thing/templates");
    EXPECT_TRUE(LoadSheet::IsSound(AssetSubType::MusicEffct));
    EXPECT_FALSE(LoadSheet::IsSound(AssetSubType::FxScene));

    // The capture has to exist before CheckName runs, since the refusals are read back from the
    // log.
    engine::ScopedLogCapture capture;
    EXPECT_TRUE(LoadHelper::CheckName("ab_c-1.mn"));
    EXPECT_FALSE(LoadHelper::CheckName("aB/c"));
    // The check does not stop at the first bad character: "aB/c" is reported for the capital B and
    // again for the slash.
    EXPECT_TRUE(capture.Contains("文件名字包含特殊字符|aB/c-->B|"));
    EXPECT_TRUE(capture.Contains("文件名字包含特殊字符|aB/c-->/|"));
}

// Three entries chosen for their edge cases: ordinary text, empty data, and bytes that include a
// zero. The explicit length 3 keeps that zero from ending the string. Order matters too, as the
// layout test expects "panels/Main.json" first.
BundleFile SampleBundle() {
    BundleFile file;
    file.entries = {
        {"panels/Main.json", R"({"name":"Main"})"}, {"empty.txt", ""}, {"bin", std::string("\0\x01\xff", 3)}};
    return file;
}

TEST(BundleFileTest, RoundTripsAndStartsTheDataAtByte43) {
    const std::string bytes = SampleBundle().Write();
    ASSERT_GT(bytes.size(), 43u);
    // The first entry's name length sits right after the header.
    EXPECT_EQ(static_cast<unsigned char>(bytes[43]), std::string("panels/Main.json").size());
    const BundleFile read = BundleFile::Read(bytes, "t.mn");
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.Find("panels/Main.json")->data, R"({"name":"Main"})");
    EXPECT_EQ(read.Find("bin")->data, std::string("\0\x01\xff", 3));
    EXPECT_EQ(read.Find("missing"), nullptr);
    // A bundle without entries is valid and reads back empty, rather than counting as truncated.
    EXPECT_TRUE(BundleFile::Read(BundleFile{}.Write(), "empty.mn").entries.empty());
}

TEST(BundleFileTest, TruncatedForgedAndUnsafeFilesAreRefusedByName) {
    const std::string good = SampleBundle().Write();
    std::string forged = good;
    // Flipping one bit leaves the length as it was, so this case gets past the size checks and has
    // to be caught by the checksum.
    forged.back() ^= 1;
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string reserved = good;
    // Bytes behind the checksum must be zero; the error names the offset that is not.
    reserved[40] = 1;
    std::string version = good;
    version[4] = 9;
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // Each row pairs damaged bytes with the part of the message that identifies the fault, so a
    // file refused for some other reason still fails the test.
    const Case cases[] = {
        {"short header", good.substr(0, 20), "truncated header"},
        {"cut data", good.substr(0, good.size() - 3), "truncated or padded"},
        {"padded", good + "x", "truncated or padded"},
        {"flipped byte", forged, "damaged or forged"},
        {"magic", badMagic, "bad magic"},
        {"reserved", reserved, "reserved header byte 40"},
        {"version", version, "unknown version 9"},
    };
    for (const Case& c : cases) {
        try {
            BundleFile::Read(c.bytes, "dir/x.mn");
            // ADD_FAILURE is not fatal, so the remaining cases still run after one is wrongly
            // accepted.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const BundleFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("dir/x.mn"), std::string::npos) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
    // Parent steps, absolute paths, empty or "." segments, backslashes and the empty name are out.
    // Write refuses them as well, so such a name cannot get into a bundle in the first place.
    for (const char* name : {"..", "../etc/passwd", "/abs", "a//b", "a/./b", "a\\b", ""}) {
        EXPECT_FALSE(BundleFile::IsSafeEntryName(name)) << name;
        BundleFile writer;
        writer.entries = {{name, "x"}};
        EXPECT_THROW(writer.Write(), BundleFormatError) << name;
    }
    // Dots inside a segment are fine; a segment is refused for being "..", not for containing it.
    EXPECT_TRUE(BundleFile::IsSafeEntryName("a/b.c/d..e"));
}

TEST(BundleFileTest, ChecksumIsXxh64AndFilesPackedWithTheMd5HeaderStillRead) {
    // Published XXH64 (seed 0) values, so the check is the algorithm and not merely self-consistent;
    // the long input goes through the 32-byte stripes and every tail step.
    EXPECT_EQ(BundleChecksum(""), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(BundleChecksum("a"), 0xD24EC4F1A98C6E5BULL);
    EXPECT_EQ(BundleChecksum("abc"), 0x44BC2CF5AD770999ULL);
    // 45 bytes are 32 + 8 + 4 + 1: one stripe, then an eight-byte, a four-byte and a single-byte
    // step. Dropping one character leaves 44 and skips the last step.
    const std::string longer(45, 'x');
    EXPECT_NE(BundleChecksum(longer), BundleChecksum(longer.substr(1)));

    // A version-1 file: the same layout with the data's MD5 in bytes 17..32.
    const std::string current = SampleBundle().Write();
    ASSERT_EQ(current[4], 2);
    const std::string data = current.substr(BundleFile::kHeaderSize);
    // The first 17 bytes are shared by both versions, so only the version byte needs changing
    // before the digest is added.
    std::string legacy = current.substr(0, 17);
    legacy[4] = 1;
    const std::string hex = AlgorTool::Md5(data);
    // Two hex digits make one byte, so the 32-digit MD5 becomes 16 raw bytes.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        legacy += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    // Zero padding brings the header to 17 + 16 + 10 = 43 bytes, where the data has to start.
    legacy.append(10, '\0');
    legacy += data;
    EXPECT_EQ(BundleFile::Read(legacy, "old.mn").Find("panels/Main.json")->data, R"({"name":"Main"})");
    std::string damagedLegacy = legacy;
    damagedLegacy.back() ^= 1;
    EXPECT_THROW(BundleFile::Read(damagedLegacy, "old.mn"), BundleFormatError);
    // A version-2 header whose checksum was edited, or with a stray byte after it.
    std::string editedSum = current;
    editedSum[20] ^= 1;
    EXPECT_THROW(BundleFile::Read(editedSum, "new.mn"), BundleFormatError);
    std::string strayByte = current;
    // Byte 30 belongs to the digest in a version-1 file but lies past the shorter checksum in
    // version 2, where it must be zero.
    strayByte[30] = 1;
    EXPECT_THROW(BundleFile::Read(strayByte, "new.mn"), BundleFormatError);
}

TEST(BundleManifestTest, ReadsDependenciesAndRefusesUnsafeOrCyclicManifests) {
    const BundleManifest manifest = BundleManifest::Parse(
        R"({"bundles":{"a.mn":["b.mn","c.mn"],"b.mn":["c.mn"],"c.mn":[]},"assets":{"panels/Main.json":"a.mn"}})",
        "index.mn");
    // "c.mn" is reached both directly and through "b.mn", yet is listed once.
    EXPECT_EQ(manifest.GetAllDependencies("a.mn"), (std::vector<std::string>{"b.mn", "c.mn"}));
    EXPECT_TRUE(manifest.GetAllDependencies("unknown.mn").empty());
    EXPECT_EQ(manifest.BundleOf("panels/Main.json"), "a.mn");
    // Comparing the text of a second round shows that nothing is lost or reordered by parsing what
    // Serialize wrote.
    EXPECT_EQ(BundleManifest::Parse(manifest.Serialize(), "again").Serialize(), manifest.Serialize());

    // Manifest text, then a fragment of the expected error. The number 1E400 is too large for a
    // double and counts as a syntax fault, and a bundle that depends on itself counts as a cycle.
    const char* refused[][2] = {
        {"not json", "not JSON"},
        {R"({"bundles":{"a.mn":[1E400]}})", "not JSON"},
        {"[]", "\"bundles\" must be an object"},
        {R"({"bundles":{"../x.mn":[]}})", "'../x.mn' is not a plain bundle file name"},
        {R"({"bundles":{"A.mn":[]}})", "'A.mn'"},
        {R"({"bundles":{"a.mn":["sub/b.mn"]}})", "a dependency of 'a.mn'"},
        {R"({"bundles":{"a.mn":[3]}})", "a dependency of 'a.mn'"},
        {R"({"bundles":{"a.mn":"b.mn"}})", "must be a list"},
        {R"({"bundles":{"a.mn":["b.mn"],"b.mn":["a.mn"]}})", "dependency cycle"},
        {R"({"bundles":{"a.mn":["a.mn"]}})", "dependency cycle"},
        {R"({"bundles":{"a.mn":[]},"assets":{"../../x":"a.mn"}})", "not a safe relative path"},
        {R"({"bundles":{"a.mn":[]},"assets":{"x":"b.mn"}})", "names no listed bundle"},
    };
    for (const auto& [text, expected] : refused) {
        try {
            BundleManifest::Parse(text, "patch/index.mn");
            ADD_FAILURE() << text << " was accepted";
        } catch (const BundleFormatError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("patch/index.mn"), std::string::npos) << what;
            EXPECT_NE(what.find(expected), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace Vrel
