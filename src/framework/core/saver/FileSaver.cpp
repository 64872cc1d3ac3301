/*
 * Ties a record in memory to its file. Save only sets a mark, which Checker later turns into a
 * write; Load reads through ReadInto, which decides between a filled record, a fresh one and a
 * file to be kept aside. Subclasses change the stored form by overriding SaveImmediately and
 * LoadImmediately.
 */
#include "framework/core/saver/FileSaver.h"

#include <exception>
#include <system_error>

#include "engine/storage/Files.h"
#include "engine/storage/StorageError.h"
#include "framework/core/log/TLogger.h"
#include "framework/core/saver/SaverFormats.h"
#include "framework/core/tool/DeviceStorage.h"
#include "framework/core/tool/Utf8Text.h"

namespace Vrel {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kMaxAsideCopies = 100;

std::filesystem::path SaverPath(const std::string& pName) {
    const std::filesystem::path folder = DeviceStorage::Of().DataDir() / FileSaver::kFolder;
    engine::CreatePrivateFolders(folder);
    return engine::ResolveUnder(folder, pName + FileSaver::kExtension);
}

}  // namespace

FileSaver::FileSaver(std::string pFileName)
    : mFilePath(SaverPath(pFileName)), mFileName(std::move(pFileName)) {}

// Does not write a marked record: Checker or SaveImmediately must run before the saver goes.
FileSaver::~FileSaver() = default;

void FileSaver::Checker() {
    if (mIsDirty) {
        SaveImmediately();
    }
}

std::string FileSaver::RecordText() const {
    return mCurData ? MiJSON::Serialize(mCurData->ToJson()) : std::string();
}

void FileSaver::SaveImmediately() {
    // The mark survives here, so a Save made before any record exists takes effect at the first
    // check after a Load.
    if (!mCurData) {
        return;
    }
    engine::WriteFileAtomic(mFilePath, RecordText());
    MarkWritten();
}

std::string FileSaver::LoadImmediately() {
    std::string text = DecodeUtf8(engine::ReadFile(mFilePath));
    if (text.starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
    }
    return text;
}

bool FileSaver::ReadInto(SaverData& pRecord) {
    std::error_code error;
    // Only a definite "not there" counts as no file. If the query itself fails, the read below
    // goes ahead and reports the cause.
    if (!std::filesystem::exists(mFilePath, error) && !error) {
        return true;
    }
    try {
        const MiJSONValue value = ParseRecordText(LoadImmediately(), mFilePath.string());
        // A file holding null leaves the record at its defaults and still counts as read.
        if (!value.IsNone()) {
            pRecord.FromJson(value);
        }
        return true;
    } catch (const SaverFileError& failure) {
        TLogger::LogEx(failure, "JsonServer Load Error");
    } catch (const engine::StorageError& failure) {
        // Could not be read at all (no permission, a folder in its place): nothing to keep aside.
        TLogger::LogEx(failure, "JsonServer Load Error");
        return false;
    } catch (const std::exception& failure) {
        TLogger::LogEx(
            failure, "JsonServer Load Error (saver file " + mFilePath.string() + " does not fit its record)");
    }
    KeepAside();
    // The record may be half filled by now, which is why Load replaces it on false.
    return false;
}

void FileSaver::KeepAside() const {
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        std::filesystem::path aside = mFilePath;
        // Gives ".damaged" for n = 1, ".damaged.2" for n = 2 and so on up to ".damaged.100".
        aside += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        std::error_code error;
        // A name that cannot be checked is skipped like a taken one, since a rename could replace
        // an existing file.
        if (std::filesystem::exists(aside, error) || error) {
            continue;
        }
        std::filesystem::rename(mFilePath, aside, error);
        if (error) {
            TLogger::Error("saver file " + mFilePath.string() +
                           " could not be kept aside: " + error.message());
        } else {
            TLogger::Error("saver file " + mFilePath.string() + " kept aside as " + aside.string());
        }
        return;
    }
    TLogger::Error("saver file " + mFilePath.string() +
                   " not kept aside: " + std::to_string(kMaxAsideCopies) + " damaged copies exist already");
}

void FileSaver::Delete() {
    std::error_code error;
    // The record and its mark are untouched, so a marked record is written again at the next
    // check.
    std::filesystem::remove(mFilePath, error);
    if (error) {
        throw engine::FileError(mFilePath, error.value(),
                                "cannot delete saver file " + mFilePath.string() + ": " + error.message());
    }
}

}  // namespace Vrel
