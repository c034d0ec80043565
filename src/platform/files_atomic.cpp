// Atomic whole-file replacement: a temporary file beside the target, flushed, renamed over it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/files.h"

namespace plat {

using files_detail::FolderOf;
using files_detail::ForgetFolder;
using files_detail::FromErrno;
using files_detail::TakeFault;

namespace {

std::atomic<FileFault> g_fault{FileFault::kNone};
std::atomic<FileError> g_fault_error{FileError::kIo};

// Temporary names stay within the usual 255-byte limit of a name.
constexpr size_t kMaxLeafInTempName = 200;
constexpr char kTempMark[] = ".tmp.";
constexpr size_t kTempRandomChars = 6;  // mkostemp's XXXXXX

// ".<leaf>.tmp." with the leaf cut as Begin cuts it: every temporary of this target starts so.
std::string TempPrefix(const std::string& leaf) {
  return "." + leaf.substr(0, kMaxLeafInTempName) + kTempMark;
}

bool IsTempOf(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTempRandomChars || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporaries of earlier replaces of this target that nobody is writing any more
// (their writer was killed before it could rename or remove them). A writer at work holds the
// lock on its temporary, so a replace of the same file in another process keeps its own.
void RemoveStaleTemps(const std::string& folder, const std::string& leaf) {
  const std::string prefix = TempPrefix(leaf);
  std::vector<std::string> found;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* e = readdir(dir)) {
      if (IsTempOf(e->d_name, prefix)) found.push_back(e->d_name);
    }
    closedir(dir);
  }
  const std::string base = folder == "/" ? "" : folder;
  for (const std::string& name : found) {
    const std::string path = base + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(path.c_str());
    }
    ::close(fd);
  }
}

constexpr int kTempAttempts = 16;

// Whether path still names the file open as fd.
bool StillNamed(int fd, const std::string& path) {
  struct stat open_st, named_st;
  return fstat(fd, &open_st) == 0 && lstat(path.c_str(), &named_st) == 0 && open_st.st_dev == named_st.st_dev &&
         open_st.st_ino == named_st.st_ino;
}

}  // namespace

FileError files_detail::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  const int r = fsync(fd);
  const int err = errno;
  ::close(fd);
  return r == 0 ? FileError::kNone : FromErrno(err);
}

void InjectFileFaultForTest(FileFault fault, FileError error) {
  g_fault_error.store(error == FileError::kNone ? FileError::kIo : error);
  g_fault.store(fault);
}

FileError files_detail::TakeFault(FileFault fault) {
  FileFault expected = fault;
  if (fault == FileFault::kNone || g_fault.load(std::memory_order_relaxed) != fault ||
      !g_fault.compare_exchange_strong(expected, FileFault::kNone))
    return FileError::kNone;
  return g_fault_error.load();
}

AtomicWriter::~AtomicWriter() { Abort(); }

FileError AtomicWriter::Begin(const char* game_path, PathOrigin origin) {
  Abort();
  FileError e = files_detail::Resolve(game_path, origin, true, false, &target_);
  if (e != FileError::kNone) return e;
  struct stat st;
  if (stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    target_.clear();
    return FileError::kRefused;  // never replace a folder
  }
  folder_ = FolderOf(target_);
  const std::string leaf = target_.substr(target_.find_last_of('/') + 1);
  RemoveStaleTemps(folder_, leaf);
  // The temporary is ours once it is locked and still has its name: until the lock is taken, the
  // clean-up of a replace of the same target running beside this one (here or in another process)
  // sees an unlocked temporary and may lock and remove it. Then this one starts again. Where the
  // file system has no locks, nobody's clean-up can lock anything and the first temporary stays.
  for (int attempt = 1;; ++attempt) {
    temp_ = (folder_ == "/" ? "" : folder_) + "/" + TempPrefix(leaf) + "XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    int err = errno;
    if (fd_ >= 0) {
      const bool locked = flock(fd_, LOCK_EX | LOCK_NB) == 0;
      if (locked ? StillNamed(fd_, temp_) : errno != EWOULDBLOCK) break;
      ::close(fd_);  // removed, or being removed by the clean-up that has it
      fd_ = -1;
      err = EWOULDBLOCK;
      if (attempt < kTempAttempts) continue;
    }
    target_.clear();
    temp_.clear();
    folder_.clear();
    return FromErrno(err);
  }
  fchmod(fd_, 0644);  // mkostemp makes 0600; the game's files are ordinary files
  failed_ = FileError::kNone;
  return FileError::kNone;
}

FileError AtomicWriter::Write(const void* data, size_t size) {
  if (fd_ < 0) return FileError::kNotOpen;
  if (failed_ != FileError::kNone) return failed_;
  if (const FileError f = TakeFault(FileFault::kWrite); f != FileError::kNone) return failed_ = f;
  if (const FileError e = files_detail::WriteFully(fd_, -1, data, size); e != FileError::kNone)
    return failed_ = e;
  return FileError::kNone;
}

FileError AtomicWriter::Extend(uint64_t size) {
  if (fd_ < 0) return FileError::kNotOpen;
  if (failed_ != FileError::kNone) return failed_;
  if (const FileError f = TakeFault(FileFault::kTruncate); f != FileError::kNone) return failed_ = f;
  struct stat st;
  if (fstat(fd_, &st) != 0) return failed_ = FromErrno(errno);
  if (static_cast<uint64_t>(st.st_size) >= size) return FileError::kNone;
  if (size > static_cast<uint64_t>(INT64_MAX)) return failed_ = FileError::kTooLarge;
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return failed_ = FromErrno(errno);
  return FileError::kNone;
}

FileError AtomicWriter::Commit() {
  if (fd_ < 0) return FileError::kNotOpen;
  FileError e = failed_;
  if (e == FileError::kNone) e = TakeFault(FileFault::kSync);
  if (e == FileError::kNone && fsync(fd_) != 0) e = FromErrno(errno);
  // Renamed while still open, so the lock covers the temporary until it is the target. After a
  // successful fsync a close has nothing left to report.
  if (e == FileError::kNone) e = TakeFault(FileFault::kRename);
  if (e == FileError::kNone && rename(temp_.c_str(), target_.c_str()) != 0) e = FromErrno(errno);
  if (e != FileError::kNone) {
    Abort();
    return e;
  }
  ::close(fd_);
  fd_ = -1;
  temp_.clear();
  ForgetFolder(folder_);
  // The new file is in place; a failed folder flush means it might not survive a crash.
  e = TakeFault(FileFault::kFolderSync);
  if (e == FileError::kNone) e = files_detail::SyncFolder(folder_);
  target_.clear();
  folder_.clear();
  return e;
}

void AtomicWriter::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  target_.clear();
  folder_.clear();
  failed_ = FileError::kNone;
}

FileError ReplaceFile(const char* game_path, const void* data, size_t size, PathOrigin origin) {
  AtomicWriter w;
  FileError e = w.Begin(game_path, origin);
  if (e == FileError::kNone) e = w.Write(data, size);
  if (e == FileError::kNone) e = w.Commit();
  return e;
}

FileError CopyGameFile(const char* src, const char* dst, bool overwrite, PathOrigin origin) {
  File in;
  FileError e = in.Open(src, origin, OpenMode::kRead);
  if (e != FileError::kNone) return e;
  if (!overwrite) {
    std::string existing;
    if (ResolveGamePath(dst, origin, &existing, false)) return FileError::kExists;
  }
  AtomicWriter out;
  if ((e = out.Begin(dst, origin)) != FileError::kNone) return e;
  char buf[64 * 1024];
  for (;;) {
    size_t got = 0;
    if ((e = in.Read(buf, sizeof buf, &got)) != FileError::kNone) return e;
    if (got == 0) break;
    if ((e = out.Write(buf, got)) != FileError::kNone) return e;
  }
  return out.Commit();
}

}  // namespace plat
