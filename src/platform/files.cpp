// Files over POSIX descriptors, and the small whole-file and folder helpers.
#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace plat {

using files_detail::FolderOf;
using files_detail::ForgetFolder;
using files_detail::FromErrno;
using files_detail::Resolve;
using files_detail::TakeFault;

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

// The moved-from File is left with -1, so a descriptor has one owner and is closed once.
File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

namespace {

FileError OpenResolved(const std::string& real, OpenMode mode, Share share, int* fd_out) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead: flags |= O_RDONLY; break;
    case OpenMode::kReadWrite: flags |= O_RDWR; break;
    // kCreate truncates only after the lock is held, so a file open exclusively elsewhere is
    // never emptied by an open that then fails.
    case OpenMode::kOpenAlways:
    case OpenMode::kCreate: flags |= O_RDWR | O_CREAT; break;
  }
  const int fd = ::open(real.c_str(), flags, 0644);
  if (fd < 0) return FromErrno(errno);
  struct stat st;
  // A read-only open() also succeeds on a folder, so the type is checked, and on the descriptor
  // itself, which a rename in between cannot change.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileError::kNotFound;  // a folder or a device is no file
  }
  // LOCK_NB refuses at once instead of waiting. A flock lock belongs to the open file description,
  // so a second exclusive open within the same process is refused too.
  if (share == Share::kExclusive && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? FileError::kLocked : FromErrno(err);
  }
  if (mode == OpenMode::kCreate && ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    return FromErrno(err);
  }
  *fd_out = fd;
  return FileError::kNone;
}

}  // namespace

FileError File::Open(const char* game_path, PathOrigin origin, OpenMode mode, Share share) {
  // Whatever was open is closed first and OpenResolved sets fd_ only on success, so after a
  // failure the File is not open.
  Close();
  const bool create = mode == OpenMode::kOpenAlways || mode == OpenMode::kCreate;
  std::string real;
  FileError e = Resolve(game_path, origin, create, false, &real);
  if (e == FileError::kNone) e = OpenResolved(real, mode, share, &fd_);
  if (e == FileError::kNotFound) {
    // The cached listing may be out of date (a file removed or renamed behind the layer's back).
    ClearDirectoryCache();
    e = Resolve(game_path, origin, create, false, &real);
    if (e == FileError::kNone) e = OpenResolved(real, mode, share, &fd_);
  }
  // O_CREAT does not tell whether the file was new, so the folder's listing is forgotten after
  // each successful open in a creating mode.
  if (e == FileError::kNone && create) ForgetFolder(FolderOf(real));
  return e;
}

// A negative offset reads at the descriptor's own position and moves it; any other uses pread,
// which leaves that position alone. Short reads are continued: with n = 100, a read of 60 is
// followed by one for the remaining 40 at p + 60. End of file is success with *got below n, and
// after an error *got still counts the bytes that arrived.
FileError files_detail::ReadFully(int fd, int64_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  char* p = static_cast<char*>(buf);
  while (*got < n) {
    const ssize_t r = offset < 0 ? ::read(fd, p + *got, n - *got)
                                 : ::pread(fd, p + *got, n - *got, static_cast<off_t>(offset + *got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    if (r == 0) break;
    *got += static_cast<size_t>(r);
  }
  return FileError::kNone;
}

// Offsets work as in ReadFully. An error may come after part of the bytes have been written, and
// that count is not reported.
FileError files_detail::WriteFully(int fd, int64_t offset, const void* buf, size_t n) {
  const char* p = static_cast<const char*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t w = offset < 0 ? ::write(fd, p + done, n - done)
                                 : ::pwrite(fd, p + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno);
    }
    // Taken as an error, since going round again without progress might never end.
    if (w == 0) return FileError::kIo;
    done += static_cast<size_t>(w);
  }
  return FileError::kNone;
}

FileError File::Read(void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return FileError::kNotOpen;
  // A fault is returned before the descriptor is touched, so the file position stays where it was.
  if (const FileError f = TakeFault(FileFault::kRead); f != FileError::kNone) return f;
  return files_detail::ReadFully(fd_, -1, buf, n, got);
}

FileError File::ReadExact(void* buf, size_t n) {
  size_t got = 0;
  const FileError e = Read(buf, n, &got);
  if (e != FileError::kNone) return e;
  // A file that ends early gives kIo, but the bytes it had are in buf and the position has moved
  // past them.
  return got == n ? FileError::kNone : FileError::kIo;
}

FileError File::Write(const void* buf, size_t n) {
  if (fd_ < 0) return FileError::kNotOpen;
  if (const FileError f = TakeFault(FileFault::kFileWrite); f != FileError::kNone) return f;
  return files_detail::WriteFully(fd_, -1, buf, n);
}

FileError File::ReadAt(int64_t offset, void* buf, size_t n, size_t* got) {
  *got = 0;
  if (fd_ < 0) return FileError::kNotOpen;
  // Refused here because ReadFully would take a negative offset to mean the current position.
  if (offset < 0) return FileError::kIo;
  if (const FileError f = TakeFault(FileFault::kRead); f != FileError::kNone) return f;
  return files_detail::ReadFully(fd_, offset, buf, n, got);
}

FileError File::WriteAt(int64_t offset, const void* buf, size_t n) {
  if (fd_ < 0) return FileError::kNotOpen;
  // WriteFully, too, would write at the current position for a negative offset.
  if (offset < 0) return FileError::kIo;
  if (const FileError f = TakeFault(FileFault::kFileWrite); f != FileError::kNone) return f;
  return files_detail::WriteFully(fd_, offset, buf, n);
}

FileError File::Truncate(int64_t size) {
  if (fd_ < 0) return FileError::kNotOpen;
  if (size < 0) return FileError::kIo;
  if (const FileError f = TakeFault(FileFault::kTruncate); f != FileError::kNone) return f;
  // A size beyond the end lengthens the file with zeros. The file position does not move either
  // way.
  return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? FileError::kNone : FromErrno(errno);
}

FileError File::Seek(int64_t offset, SeekFrom from, int64_t* pos) {
  if (fd_ < 0) return FileError::kNotOpen;
  const int whence = from == SeekFrom::kStart ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
  // lseek accepts a position past the end; the file grows only when something is written there.
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) return FileError::kIo;
  if (pos) *pos = r;
  return FileError::kNone;
}

int64_t File::Tell() const {
  if (fd_ < 0) return -1;
  return ::lseek(fd_, 0, SEEK_CUR);
}

FileError File::Size(int64_t* size) const {
  if (fd_ < 0) return FileError::kNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return FromErrno(errno);
  *size = st.st_size;
  return FileError::kNone;
}

FileError File::Sync() {
  if (fd_ < 0) return FileError::kNotOpen;
  if (const FileError f = TakeFault(FileFault::kFileSync); f != FileError::kNone) return f;
  return fsync(fd_) == 0 ? FileError::kNone : FromErrno(errno);
}

FileError File::Close() {
  // Closing a File that is not open counts as success, so Open can call this unconditionally.
  if (fd_ < 0) return FileError::kNone;
  // The descriptor is gone after close() whatever it returns (also on EINTR, on Linux).
  const int r = ::close(std::exchange(fd_, -1));
  return r == 0 ? FileError::kNone : FromErrno(errno);
}

FileError ReadWholeFile(const char* game_path, PathOrigin origin, std::vector<uint8_t>* out,
                        size_t max_bytes) {
  out->clear();
  File f;
  FileError e = f.Open(game_path, origin, OpenMode::kRead);
  if (e != FileError::kNone) return e;
  int64_t size = 0;
  if ((e = f.Size(&size)) != FileError::kNone) return e;
  if (static_cast<uint64_t>(size) > max_bytes) return FileError::kTooLarge;
  // The file may change under us: read until its end, but never more than the cap.
  // One byte more than the cap is enough to see that a file grew past it.
  const size_t limit = max_bytes == SIZE_MAX ? SIZE_MAX : max_bytes + 1;
  // The extra byte lets the end show without growing the buffer: a file of 10 bytes gets room for
  // 11, the first read may return all 10 and the next returns 0.
  std::vector<uint8_t> data(std::min(static_cast<size_t>(size) + 1, limit));
  size_t total = 0;
  for (;;) {
    if (total == data.size()) {
      if (total >= limit) return FileError::kTooLarge;
      // Comparing with limit / 2 keeps the doubling from overflowing or passing the limit. With a
      // cap of 100 the limit is 101, so a file that reported 30 bytes and keeps growing gets 31,
      // 62 and then 101 bytes; once those are full it is too large.
      data.resize(data.size() > limit / 2 ? limit : data.size() * 2);
    }
    size_t got = 0;
    if ((e = f.Read(data.data() + total, data.size() - total, &got)) != FileError::kNone) return e;
    if (got == 0) break;
    total += got;
  }
  if (total > max_bytes) return FileError::kTooLarge;
  data.resize(total);
  *out = std::move(data);
  return f.Close();
}

bool FileExists(const char* game_path, PathOrigin origin) {
  std::string real;
  struct stat st;
  return Resolve(game_path, origin, false, false, &real) == FileError::kNone &&
         stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const char* game_path, PathOrigin origin) {
  std::string real;
  struct stat st;
  return Resolve(game_path, origin, false, false, &real) == FileError::kNone &&
         stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unlike the two checks above, lstat does not follow a link in the last name, so a link whose
// target is gone also counts, provided Resolve accepts it.
bool PathExists(const char* game_path, PathOrigin origin) {
  std::string real;
  struct stat st;
  return Resolve(game_path, origin, false, false, &real) == FileError::kNone &&
         lstat(real.c_str(), &st) == 0;
}

FileError DeleteGameFile(const char* game_path, PathOrigin origin) {
  std::string real;
  FileError e = Resolve(game_path, origin, false, false, &real);
  if (e != FileError::kNone) return e;
  struct stat st;
  // lstat sees a link to a folder as a link, so that is unlinked and only a real folder is
  // refused.
  if (lstat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileError::kRefused;
  if (const FileError f = TakeFault(FileFault::kDelete); f != FileError::kNone) return f;
  const int r = unlink(real.c_str());
  // Kept before ForgetFolder runs, which may change errno.
  const int err = errno;
  ForgetFolder(FolderOf(real));
  return r == 0 ? FileError::kNone : FromErrno(err);
}

FileError RenameGameFile(const char* from, const char* to, PathOrigin origin) {
  std::string src, dst;
  FileError e = Resolve(from, origin, false, false, &src);
  if (e != FileError::kNone) return e;
  if ((e = Resolve(to, origin, true, false, &dst)) != FileError::kNone) return e;
  // dst is an existing case-folded match when there is one, so this also catches "a.sav" over
  // "A.SAV". renameat2 closes the window between the check and the rename.
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0) return FileError::kExists;
  if (const FileError f = TakeFault(FileFault::kMove); f != FileError::kNone) return f;
  int r = renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  // A kernel without renameat2 gives ENOSYS and a file system without RENAME_NOREPLACE gives
  // EINVAL; plain rename then relies on the lstat check above.
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = rename(src.c_str(), dst.c_str());
  const int err = errno;
  // The two names may lie in different folders, so both listings are forgotten.
  ForgetFolder(FolderOf(src));
  ForgetFolder(FolderOf(dst));
  return r == 0 ? FileError::kNone : FromErrno(err);
}

// rename replaces the target in one step, so whoever opens that name gets either the old file or
// the new one. The contents are not flushed here: a writer that needs them to survive a power loss
// must call File::Sync on the source first.
FileError MoveOverGameFile(const char* from, const char* to, PathOrigin origin) {
  std::string src, dst;
  FileError e = Resolve(from, origin, false, false, &src);
  if (e != FileError::kNone) return e;
  if ((e = Resolve(to, origin, true, false, &dst)) != FileError::kNone) return e;
  struct stat st;
  if (lstat(dst.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileError::kRefused;
  if ((e = TakeFault(FileFault::kMove)) != FileError::kNone) return e;
  const int r = rename(src.c_str(), dst.c_str());
  const int err = errno;
  ForgetFolder(FolderOf(src));
  ForgetFolder(FolderOf(dst));
  if (r != 0) return FromErrno(err);
  // Syncing the folder makes the new name itself durable. An error from here comes after the move
  // has already taken place.
  return files_detail::SyncFolder(FolderOf(dst));
}

FileError CreateDirectories(const char* game_path, PathOrigin origin) {
  std::string real;
  const FileError e = Resolve(game_path, origin, false, true, &real);
  if (e != FileError::kNone) return e;
  struct stat st;
  if (stat(real.c_str(), &st) != 0) return FromErrno(errno);
  // Something other than a folder under that name gives kExists.
  return S_ISDIR(st.st_mode) ? FileError::kNone : FileError::kExists;
}

// The path need not exist yet. For "save\slot\a.sav" with only "save" present, the loop tries the
// whole path, then "save\slot", then "save", and measures the file system that holds it. An empty
// path stands for "."; an error other than kNotFound ends the search.
FileError FreeSpace(const char* game_path, uint64_t* free_bytes, PathOrigin origin) {
  *free_bytes = 0;
  std::string path = game_path ? game_path : "";
  std::string real;
  for (;;) {
    const FileError e = Resolve(path.empty() ? "." : path.c_str(), origin, false, false, &real);
    if (e == FileError::kNone) break;
    if (e != FileError::kNotFound || path.empty()) return e;
    // Step up to the nearest folder that exists.
    while (!path.empty() && path.back() != '\\' && path.back() != '/') path.pop_back();
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    // Stripping "\a.sav" leaves nothing, which would be looked up as "."; the walk has to stay at
    // the root instead.
    if (path.empty() && game_path && (game_path[0] == '\\' || game_path[0] == '/')) path = "/";
  }
  struct statvfs vfs;
  // f_bavail counts the blocks open to ordinary users, without the reserved ones, in units of
  // f_frsize: 1000 blocks of 4096 give 4096000 bytes.
  if (statvfs(real.c_str(), &vfs) != 0) return FromErrno(errno);
  *free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return FileError::kNone;
}

}  // namespace plat
