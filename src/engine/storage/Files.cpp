/*
 * Reads whole files into strings and replaces files so that a reader finds either the old contents
 * or the new, never half of each. A write goes to a temporary file beside the target, is flushed,
 * then renamed over it; small owning classes close the descriptor and delete the temporary file
 * when a step throws. Files and folders created on the way are set to owner-only modes whatever
 * the umask is. System call failures become exceptions carrying the path and errno. A separate
 * path check keeps relative names inside a given folder, working on the names alone without
 * consulting the disk.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/storage/StorageError.h"

namespace engine {
namespace {

// Takes the error number by value, so callers capture errno before building the message can change
// it.
[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view action, int errorNumber) {
    throw FileError(path, errorNumber,
                    std::string(action) + " '" + path.string() + "': " + std::strerror(errorNumber));
}

// Owns a file descriptor; Close reports the error a deferred write may only show at close.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor() {
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return mFd; }
    bool Valid() const { return mFd >= 0; }
    // The descriptor is given up before the call, so the destructor does not close the number a
    // second time even when this close fails.
    int Close() {
        const int rc = ::close(std::exchange(mFd, -1));
        return rc == 0 ? 0 : errno;
    }

  private:
    int mFd;
};

// Deletes the temporary file unless the rename has consumed it.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string path) : mPath(std::move(path)) {}
    ~TemporaryFile() {
        if (!mPath.empty()) {
            ::unlink(mPath.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return mPath; }
    void Consumed() { mPath.clear(); }

  private:
    // Empty once there is nothing left to delete.
    std::string mPath;
};

// Only a missing file gives nullopt, and only when `missingIsFine`; any other failure to open
// throws, so an unreadable file is not mistaken for an absent one.
std::optional<std::string> Read(const std::filesystem::path& path, bool missingIsFine) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        if (missingIsFine && errno == ENOENT) {
            return std::nullopt;
        }
        Fail(path, "cannot open", errno);
    }
    std::string bytes;
    struct stat info {};
    // The size is only a hint for the allocation. The loop below reads until the end, so a file
    // that grows meanwhile or reports size 0 still comes back whole.
    if (::fstat(fd.Get(), &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        if (count == 0) {
            return bytes;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(path, "cannot read", errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

void WriteAll(const FileDescriptor& fd, const std::filesystem::path& path, std::string_view bytes) {
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the remaining 6 go round
    // again.
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd.Get(), bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(path, "cannot write", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

}  // namespace

std::string ReadFile(const std::filesystem::path& path) {
    // Without `missingIsFine`, Read returns bytes or throws, so there is always a value here.
    return *Read(path, false);
}

std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path) {
    return Read(path, true);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    if (!path.has_filename()) {
        Fail(path, "cannot write", EISDIR);
    }
    // A bare file name has no parent, so it goes to the current folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    CreatePrivateFolders(folder);

    // The temporary file shares the target's folder because a rename cannot cross file systems.
    // For "data/save" the pattern is "data/.save.tmpXXXXXX"; mkostemp writes the name it chose
    // into the string.
    std::string pattern = (folder / ("." + path.filename().string() + ".tmpXXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        Fail(path, "cannot create a temporary file for", errno);
    }
    TemporaryFile temporary(pattern);
    // mkostemp's 0600 passes through the umask; set it outright.
    if (::fchmod(fd.Get(), S_IRUSR | S_IWUSR) != 0) {
        Fail(path, "cannot make owner-only", errno);
    }

    WriteAll(fd, path, bytes);
    // The data must be on the disk before the rename makes it visible, or a power cut could leave
    // the new name pointing at an empty file.
    if (::fsync(fd.Get()) != 0) {
        Fail(path, "cannot flush", errno);
    }
    // Closed before the rename, so an error reported this late still leaves the old file in place.
    if (const int closeError = fd.Close(); closeError != 0) {
        Fail(path, "cannot write", closeError);
    }
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        Fail(path, "cannot replace", errno);
    }
    temporary.Consumed();

    // The rename itself lives in the folder; flushing it makes the replacement durable.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here throws although the new contents already stand under the target's name.
    if (!folderFd.Valid() || ::fsync(folderFd.Get()) != 0) {
        Fail(path, "cannot flush the folder of", errno);
    }
}

// Creates each missing level in turn: "a/b/c" tries "a", "a/b", then "a/b/c". Folders that already
// exist keep their mode.
void CreatePrivateFolders(const std::filesystem::path& folder) {
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        if (current == current.root_path() || part == "." || part == "..") {
            continue;
        }
        if (::mkdir(current.c_str(), S_IRWXU) == 0) {
            // mkdir's mode passes through the umask; the folder's mode must not.
            if (::chmod(current.c_str(), S_IRWXU) != 0) {
                Fail(current, "cannot make owner-only the folder", errno);
            }
            continue;
        }
        // Saved before the directory check below can change errno.
        const int error = errno;
        std::error_code ignored;
        if (error != EEXIST) {
            Fail(current, "cannot create the folder", error);
        }
        // The check follows symbolic links, so a link to a folder is accepted; an error during the
        // check counts as not a folder.
        if (!std::filesystem::is_directory(current, ignored)) {
            Fail(current, "cannot create the folder", ENOTDIR);
        }
    }
}

// Creates the file empty when missing; without O_TRUNC, existing contents stay.
void MakeOwnerOnlyFile(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!fd.Valid()) {
        Fail(file, "cannot open", errno);
    }
    // open's mode passes through the umask and leaves an existing file's mode alone.
    if (::fchmod(fd.Get(), S_IRUSR | S_IWUSR) != 0) {
        Fail(file, "cannot make owner-only", errno);
    }
}

void RestrictToOwnerIfExists(const std::filesystem::path& file) {
    if (::chmod(file.c_str(), S_IRUSR | S_IWUSR) != 0 && errno != ENOENT) {
        Fail(file, "cannot make owner-only", errno);
    }
}

std::filesystem::path ResolveUnder(const std::filesystem::path& folder, std::string_view relativeName) {
    const auto refuse = [&](std::string_view why) {
        throw StorageError("refused the name '" + std::string(relativeName) + "' under '" + folder.string() +
                           "': " + std::string(why));
    };
    if (relativeName.empty()) {
        refuse("it is empty");
    }
    // A NUL would end the name early once it is passed to the system as a C string.
    if (relativeName.find('\0') != std::string_view::npos) {
        refuse("it contains a NUL byte");
    }
    const std::filesystem::path name(relativeName);
    // Joining an absolute path with `/` would discard `folder` altogether.
    if (name.is_absolute() || name.has_root_path()) {
        refuse("it is absolute");
    }
    std::filesystem::path kept;
    int depth = 0;
    // `depth` counts the parts in `kept`. "a/../b/./c" goes 1, 0, 1, 2 and keeps "b/c", while
    // "a/../../b" reaches -1 and is refused, even though it names something further on.
    for (const auto& part : name) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (--depth < 0) {
                refuse("it leads out of the folder");
            }
            kept = kept.parent_path();
            continue;
        }
        ++depth;
        kept /= part;
    }
    // Names such as "." or "a/.." cancel out to nothing.
    if (depth == 0) {
        refuse("it names the folder itself");
    }
    return folder / kept;
}

}  // namespace engine
