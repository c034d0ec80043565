// Atomic whole-file replacement: a temporary file beside the target, flushed, renamed over it.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/files.h"

namespace plat {

using files_detail::FolderOf;
using files_detail::ForgetFolder;
using files_detail::FromErrno;
using files_detail::TakeFault;

namespace {

std::atomic<FileFault> g_fault{FileFault::kNone};

// Temporary names stay within the usual 255-byte limit of a name.
constexpr size_t kMaxLeafInTempName = 200;

FileError SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  const int r = fsync(fd);
  const int err = errno;
  ::close(fd);
  return r == 0 ? FileError::kNone : FromErrno(err);
}

}  // namespace

void InjectFileFaultForTest(FileFault fault) { g_fault.store(fault); }

bool files_detail::TakeFault(FileFault fault) {
  FileFault expected = fault;
  return fault != FileFault::kNone && g_fault.compare_exchange_strong(expected, FileFault::kNone);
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
  temp_ = (folder_ == "/" ? "" : folder_) + "/." + leaf.substr(0, kMaxLeafInTempName) + ".tmp.XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int err = errno;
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
  if (TakeFault(FileFault::kWrite)) return failed_ = FileError::kIo;
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t w = ::write(fd_, p + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return failed_ = (w < 0 ? FromErrno(errno) : FileError::kIo);
    done += static_cast<size_t>(w);
  }
  return FileError::kNone;
}

FileError AtomicWriter::Commit() {
  if (fd_ < 0) return FileError::kNotOpen;
  FileError e = failed_;
  if (e == FileError::kNone) {
    if (TakeFault(FileFault::kSync)) e = FileError::kIo;
    else if (fsync(fd_) != 0) e = FromErrno(errno);
  }
  if (e != FileError::kNone) {
    Abort();
    return e;
  }
  const int r = ::close(fd_);
  fd_ = -1;
  if (r != 0) {
    e = FromErrno(errno);
    Abort();
    return e;
  }
  if (TakeFault(FileFault::kRename)) e = FileError::kIo;
  else if (rename(temp_.c_str(), target_.c_str()) != 0) e = FromErrno(errno);
  if (e != FileError::kNone) {
    Abort();
    return e;
  }
  temp_.clear();
  ForgetFolder(folder_);
  // The new file is in place; a failed folder flush means it might not survive a crash.
  e = TakeFault(FileFault::kFolderSync) ? FileError::kIo : SyncFolder(folder_);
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
