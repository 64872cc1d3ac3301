#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and writes. Failures raise FileError (see StorageError.h), whose message names
// the path and the system's reason.

// The file's bytes.
std::string ReadFile(const std::filesystem::path& path);
// The file's bytes, or nothing when the file does not exist; any other failure still raises.
std::optional<std::string> ReadFileIfExists(const std::filesystem::path& path);

// Replaces the file so that, whatever happens (a failed write, a full disk, the process killed or
// the power cut), the path holds either the complete old contents or the complete new ones.
// Missing folders are created. The new file is readable and writable by its owner only: data-folder
// files hold the player's state and, some of them, secrets. A process killed mid-write can leave
// a hidden temporary file (".<name>.tmp*") beside the target; it never replaces the target.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Creates the folder and any missing parents. Each folder it creates is open to its owner only
// (0700), whatever the process's umask; folders that exist already are left as they are.
void CreatePrivateFolders(const std::filesystem::path& folder);

// Creates the file if it is missing (its folder must exist) and makes it readable and writable by
// its owner only (0600), whatever the umask; an existing file is tightened to that.
void MakeOwnerOnlyFile(const std::filesystem::path& file);

// Tightens an existing file to owner-only (0600); nothing when it does not exist.
void RestrictToOwnerIfExists(const std::filesystem::path& file);

// `folder` joined with `relativeName`, for names that come from data (asset paths, record names)
// and must stay inside the folder. Refuses, with StorageError, names that are empty, absolute,
// contain a NUL byte, climb out with "..", or name the folder itself. The check is on the names
// alone: links inside the folder are trusted, since the folder's contents are ours.
std::filesystem::path ResolveUnder(const std::filesystem::path& folder, std::string_view relativeName);

}  // namespace engine
