#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/core/saver/SaverData.h"

namespace Vrel {

// Keeps one named record as a JSON file, "<data folder>/ilcache/<name>.jss". A write replaces
// the file whole (a temporary file, flushed, then renamed over it), so a write cut short by a
// crash leaves the previous file. A file that cannot be read is logged ("JsonServer Load Error",
// naming the file), kept aside as "<name>.jss.damaged" (".damaged.2", ... never replacing an
// earlier one) and the record starts fresh.
class FileSaver {
  public:
    static constexpr const char* kFolder = "ilcache";
    static constexpr const char* kExtension = ".jss";

    // Creates the folder when missing. Raises when no data folder is bound (DeviceStorage) or
    // the name would leave the folder.
    explicit FileSaver(std::string pFileName);
    virtual ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    void Save() { mIsDirty = true; }
    // Writes the record when it is marked.
    void Checker();
    // Writes the record now (nothing without one) and clears the mark. A failed write raises
    // and leaves the mark, so the next check tries again.
    virtual void SaveImmediately();
    // The file's text as stored.
    virtual std::string LoadImmediately();
    // The current record when it is a T; otherwise the file read into a new T (a fresh one when
    // there is no file or it cannot be read), which becomes the current record.
    template <class T>
    std::shared_ptr<T> Load();
    // Removes the file; a missing file is no error.
    void Delete();

    const std::string& FileName() const { return mFileName; }
    const std::filesystem::path& FilePath() const { return mFilePath; }
    bool IsDirty() const { return mIsDirty; }
    const std::shared_ptr<SaverData>& CurData() const { return mCurData; }

  protected:
    // The current record's JSON text; empty when there is none.
    std::string RecordText() const;
    void MarkWritten() { mIsDirty = false; }
    // Moves an unreadable file aside so that the next write does not destroy what it held.
    void KeepAside() const;

    std::filesystem::path mFilePath;
    std::shared_ptr<SaverData> mCurData;
    std::string mFileName;
    bool mIsDirty = false;

  private:
    // Fills `pRecord` from the file. False (logged, file kept aside) when the file cannot be
    // read or does not fit the record; true otherwise, also when there is no file.
    bool ReadInto(SaverData& pRecord);
};

template <class T>
std::shared_ptr<T> FileSaver::Load() {
    static_assert(std::is_base_of_v<SaverData, T> && std::is_default_constructible_v<T>,
                  "saved records derive from SaverData and have a parameterless constructor");
    if (auto current = std::dynamic_pointer_cast<T>(mCurData)) {
        return current;
    }
    auto record = std::make_shared<T>();
    if (!ReadInto(*record)) {
        record = std::make_shared<T>();
    }
    mCurData = record;
    return record;
}

}  // namespace Vrel
