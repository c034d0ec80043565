// Files for the game: game paths mapped to the real file system, files over descriptors with
// optional exclusive access, whole-file helpers and atomic replacement.
//
// Game paths arrive as the game builds them: backslashes, any letter case (often upper case),
// CP932 bytes. ResolveGamePath turns one into a real path:
//  - '\' and '/' both separate components; empty and "." components are dropped. A 0x5C that is
//    the second byte of a double-byte character (0x95 0x5C) is part of the name, not a separator.
//    '/' always separates.
//  - Each component is converted from CP932 to UTF-8 and matched against the real folder
//    case-insensitively (ASCII letters only fold; other characters must match exactly after
//    conversion). An exact match wins over a case-folded one; among several folded matches the
//    first in byte order wins, so the choice is stable. A component that does not match after
//    conversion is also tried as it stands, so a real UTF-8 folder name written with '/' (as the
//    layer's own folders are) is found too. Folders the layer hands to the game as strings the game
//    will extend should still be given in CP932 (Utf8ToCp932), as the game sees every string so.
//  - A relative path is relative to the current folder of the process (the game folder). The result
//    is always an absolute path.
//  - Folder listings are cached (a small cache, thread-safe). Creating, renaming or deleting through
//    this layer updates the cache; a name missing from a cached listing makes the folder be
//    re-scanned once before the name counts as missing, so files made behind the layer's back are
//    found too.
//  - PathOrigin::kData (a name read from a data file: scenario, packs, lists) must stay below the
//    current folder: an absolute path, a drive letter ("X:") or any ".." component is refused.
//    Symbolic links inside the game folder are followed: they belong to the installation.
//  - PathOrigin::kGame (a name the program itself built, e.g. from the application-data folder)
//    may be absolute ('/' first) and may hold ".." (which drops the component before it). There
//    are no drive letters here: a path with "X:" in its first component is refused whatever the
//    origin (callers that know a medium root map it to a real folder first).
//
// Errors are returned, never thrown. The File class keeps a POSIX descriptor (close-on-exec).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class PathOrigin {
  kGame,  // built by the program: may be absolute
  kData,  // came from a data file: must stay below the current folder
};

enum class FileError {
  kNone = 0,
  kNotFound,   // a component of the path, or the file, does not exist
  kRefused,    // the path may not be used (escapes its root, drive letter, empty)
  kExists,     // the target exists and may not be replaced
  kLocked,     // an exclusive open met a file that is already open exclusively
  kTooLarge,   // larger than the caller's limit
  kNoSpace,    // the disk is full
  kDenied,     // the system refused the access (permissions, a read-only file system)
  kNotOpen,    // the operation needs an open file
  kIo,         // any other failure of the system
};

// The name of an error, for debug output.
const char* FileErrorName(FileError e);

// Resolves a game path to a real one (see the top of this file). for_create: the folder must exist
// and the last component may be missing; it is then kept as given (converted to UTF-8), unless a
// case-folded match exists, which is used instead. Without for_create every component must exist.
// Returns false when refused or not found (*error, when given, says which); *out is then empty.
bool ResolveGamePath(const char* game_path, PathOrigin origin, std::string* out,
                     bool for_create = false, FileError* error = nullptr);

// Forgets every cached folder listing (for tests and after the current folder changes).
void ClearDirectoryCache();

// The current folder of the process (the game folder) and changing it. Changing it clears the cache.
std::string CurrentFolder();
FileError SetCurrentFolder(const std::string& real_path);

enum class OpenMode {
  kRead,       // an existing file, read only
  kReadWrite,  // an existing file, read and write
  kOpenAlways, // read and write; created empty when missing, kept as it is when present
  kCreate,     // read and write; created, or truncated to empty when present
};

enum class Share {
  kShared,     // no lock: other opens are not affected
  kExclusive,  // an advisory exclusive lock (flock) for as long as the file is open: a second
               // exclusive open of the same file (by this process or another) fails with kLocked.
               // Shared opens do not take the lock and are not stopped by it.
};

enum class SeekFrom { kStart, kCurrent, kEnd };

class File {
 public:
  File() = default;
  ~File();  // closes an open file; a failure there is not reported (call Close to see it)
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens a game path. A file already open in this object is closed first. New files get mode 0644.
  FileError Open(const char* game_path, PathOrigin origin, OpenMode mode,
                 Share share = Share::kShared);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to n bytes at the current position; *got is the count read (0 at the end of the
  // file). Retries interrupted and partial reads until n bytes or the end.
  FileError Read(void* buf, size_t n, size_t* got);
  // Reads exactly n bytes; a short file gives kIo (and the bytes that were there are in buf).
  FileError ReadExact(void* buf, size_t n);
  // Writes all n bytes at the current position, or reports the failure.
  FileError Write(const void* buf, size_t n);
  // Positioned reads and writes: at offset from the start of the file, the position unmoved.
  // ReadAt gives *got < n only at the end of the file; bytes of a gap written past the end read
  // as zeros. WriteAt writes all n bytes (extending the file when it goes past its end).
  FileError ReadAt(int64_t offset, void* buf, size_t n, size_t* got);
  FileError WriteAt(int64_t offset, const void* buf, size_t n);
  // Cuts or extends the file to size bytes (new bytes read as zeros); the position is unmoved.
  FileError Truncate(int64_t size);
  // Moves the position; a resulting position below 0 is refused (kIo). *pos gets the new position.
  FileError Seek(int64_t offset, SeekFrom from, int64_t* pos = nullptr);
  // The current position, or -1 when not open.
  int64_t Tell() const;
  FileError Size(int64_t* size) const;
  // Flushes the file's data to the disk.
  FileError Sync();
  // Closes the file and reports the close's result. Closing a closed file returns kNone.
  FileError Close();

 private:
  int fd_ = -1;
};

// Reads a whole file. A file larger than max_bytes is refused with kTooLarge and *out is left empty.
FileError ReadWholeFile(const char* game_path, PathOrigin origin, std::vector<uint8_t>* out,
                        size_t max_bytes);

// Whether the path names an existing regular file / folder.
bool FileExists(const char* game_path, PathOrigin origin = PathOrigin::kGame);
bool DirectoryExists(const char* game_path, PathOrigin origin = PathOrigin::kGame);
// Whether anything at all is there: a file, a folder, a device, a link that leads nowhere. An
// open that fails with kNotFound while this is true met something that is not a readable file.
bool PathExists(const char* game_path, PathOrigin origin = PathOrigin::kGame);

// Deletes a file (not a folder).
FileError DeleteGameFile(const char* game_path, PathOrigin origin = PathOrigin::kGame);

// Renames a file; fails with kExists when the destination exists (it is never replaced).
FileError RenameGameFile(const char* from, const char* to, PathOrigin origin = PathOrigin::kGame);

// Renames a file over another, replacing it when it exists, then flushes the folder so that the
// new name survives a crash. A failure before the rename leaves both files as they were.
FileError MoveOverGameFile(const char* from, const char* to, PathOrigin origin = PathOrigin::kGame);

// Creates the folder and every missing folder above it (mode 0755). An existing folder is success.
FileError CreateDirectories(const char* game_path, PathOrigin origin = PathOrigin::kGame);

// Copies a file. The copy is always writable by its owner (mode 0644, whatever the source's mode)
// and appears whole or not at all (written as with AtomicWriter). overwrite false: an existing
// destination gives kExists and is left alone. The origin applies to both paths.
FileError CopyGameFile(const char* src, const char* dst, bool overwrite,
                       PathOrigin origin = PathOrigin::kGame);

// Replaces (or creates) a whole file atomically: the old contents stay whole until the new ones
// are complete on disk.
FileError ReplaceFile(const char* game_path, const void* data, size_t size,
                      PathOrigin origin = PathOrigin::kGame);

// Streaming atomic replacement. Begin creates a temporary file beside the target (same folder,
// name ".<leaf>.tmp.XXXXXX"); Write appends to it; Commit flushes it to disk, renames it over the
// target, closes it and flushes the folder. Any failure, Abort, or destruction without Commit
// removes the temporary file and leaves the old target as it was. The new file gets mode 0644.
//
// A writer holds an advisory lock on its temporary file until it is renamed. A process killed
// during a replace leaves its temporary behind; Begin removes every temporary of the same target
// (exactly ".<leaf>.tmp." and six letters or digits, regular files only) whose lock nobody holds,
// so they never pile up, while a replace still at work elsewhere keeps its own.
class AtomicWriter {
 public:
  AtomicWriter() = default;
  ~AtomicWriter();  // Abort() unless committed
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  FileError Begin(const char* game_path, PathOrigin origin = PathOrigin::kGame);
  FileError Write(const void* data, size_t size);
  // Grows the new file to size bytes with zeros, without writing them (a file already that long
  // or longer is left alone); later Writes go on at the end of what was written before.
  FileError Extend(uint64_t size);
  FileError Commit();
  void Abort();
  bool IsActive() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  FileError failed_ = FileError::kNone;  // a Write failure sticks until Commit/Abort
  std::string target_;
  std::string temp_;
  std::string folder_;
};

// Free bytes available to this process on the file system that holds the path (its nearest
// existing folder when the path itself does not exist yet).
FileError FreeSpace(const char* game_path, uint64_t* free_bytes,
                    PathOrigin origin = PathOrigin::kGame);

// Test hook: make the next replacement fail at one step (one-shot; kNone clears it), with the
// given error (kNoSpace is a full disk, kDenied a refused write). Applies to AtomicWriter,
// ReplaceFile and CopyGameFile. kWrite, kSync and kRename fail before the target is touched: the
// old file stays whole and the temporary file is removed. kFolderSync fails after the rename: the
// new file is in place, but Commit reports the error because it may not survive a crash. kRead
// makes the next File::Read or ReadAt fail instead (a disk that cannot be read).
// The others are for the calls on files kept open: kFileWrite fails the next File::Write or
// WriteAt before it writes anything, kFileSync the next File::Sync, kTruncate the next
// File::Truncate or AtomicWriter::Extend, kMove the next RenameGameFile or MoveOverGameFile
// (nothing is renamed) and kDelete the next DeleteGameFile (the file stays).
enum class FileFault {
  kNone, kWrite, kSync, kRename, kFolderSync, kRead, kFileWrite, kFileSync, kTruncate, kMove, kDelete
};
void InjectFileFaultForTest(FileFault fault, FileError error = FileError::kIo);

// Shared by the layer's own files.
namespace files_detail {
FileError FromErrno(int err);
// The cached listing of this real folder is out of date.
void ForgetFolder(const std::string& real_folder);
// The real folder that holds a resolved path ("/" for a file at the root).
std::string FolderOf(const std::string& real_path);
// Resolution with the option to create every missing folder on the way (mode 0755).
FileError Resolve(const char* game_path, PathOrigin origin, bool for_create, bool make_folders,
                  std::string* out);
// Takes the injected fault when it is the given one: its error, else kNone.
FileError TakeFault(FileFault fault);
// The loops of every read and write over a descriptor: retried when interrupted or partial.
// offset < 0: at the descriptor's position (read/write), else positioned (pread/pwrite).
FileError ReadFully(int fd, int64_t offset, void* buf, size_t n, size_t* got);
FileError WriteFully(int fd, int64_t offset, const void* buf, size_t n);
// Flushes a folder's listing to the disk.
FileError SyncFolder(const std::string& real_folder);
}  // namespace files_detail

}  // namespace plat
