// System services on POSIX: XDG folders, flock instance locks, xdg-open through fork/exec.
#include "platform/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/headless/system_headless.h"

namespace plat {
namespace {

bool IsAbsolute(const char* p) { return p && p[0] == '/'; }

// mkdir -p with mode 0700 for the parts it creates.
bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string part;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = path.find('/', pos + 1);
    part = path.substr(0, next);
    pos = next;
    if (part.empty() || part == "/") continue;
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that only this user may write: created 0700 when missing; refused when it is a link,
// not a folder, owned by someone else or open to others.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0077) == 0;
}

std::string LockFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (IsAbsolute(runtime)) {
    std::string dir = std::string(runtime) + "/game-instance";
    if (PrivateFolder(dir)) return dir;
  }
  std::string dir = "/tmp/game-instance-" + std::to_string(static_cast<unsigned long>(geteuid()));
  return PrivateFolder(dir) ? dir : std::string();
}

// Open lock descriptors of the names this process holds.
std::mutex g_lock_mutex;
std::map<std::string, int> g_held;

// Opens the lock file of a (non-empty) name and tries to lock it; -1 when it is locked elsewhere
// or cannot be opened (*in_use tells which).
int OpenAndLock(const std::string& name, bool* in_use) {
  *in_use = false;
  std::string dir = LockFolder();
  if (dir.empty()) return -1;
  std::string path = dir + "/" + InstanceLockFileName(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *in_use = errno == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  return fd;
}

// The full path of a program found in PATH (resolved before fork, so the child only calls execv).
std::string FindInPath(const char* program) {
  const char* path = getenv("PATH");
  std::string list = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') {
      std::string full = dir + "/" + program;
      if (access(full.c_str(), X_OK) == 0) return full;
    }
    start = end + 1;
  }
  return {};
}

// Starts program with one argument, detached (double fork, so no zombie is left); true when
// the exec succeeded.
bool SpawnDetached(const std::string& program, const std::string& arg) {
  int pipe_fd[2];
  if (pipe2(pipe_fd, O_CLOEXEC) != 0) return false;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) {
    close(pipe_fd[0]);
    close(pipe_fd[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 0);
      if (null_fd != 0) close(null_fd);
    }
    execv(argv[0], argv);
    int err = errno;
    ssize_t ignored = write(pipe_fd[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(pipe_fd[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  int err = 0;
  ssize_t n;
  do {
    n = read(pipe_fd[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(pipe_fd[0]);
  return forked && n == 0;  // n == 0: the exec closed the pipe
}

}  // namespace

std::string AppDataFolder(const std::string& sub_folder) {
  std::string base;
  const char* data_home = getenv("XDG_DATA_HOME");
  if (IsAbsolute(data_home)) {
    base = data_home;
  } else {
    const char* home = getenv("HOME");
    if (!IsAbsolute(home)) return {};
    base = std::string(home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = sub_folder.empty() ? base : base + "/" + sub_folder;
  return MakeFolders(folder) ? folder : std::string();
}

std::string SoundThemeFolder(const std::string& theme_id) {
  if (theme_id.empty() || theme_id.size() > 64 || theme_id[0] == '-') return {};
  for (unsigned char c : theme_id) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!plain) return {};
  }
  return AppDataFolder("sounds/" + theme_id);
}

std::string InstanceLockFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  constexpr size_t kMaxStem = 160;  // well inside NAME_MAX with the hash and the suffix
  if (out.size() > kMaxStem) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a of the whole name keeps long names apart
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char tail[20];
    snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(h));
    out.resize(kMaxStem);
    out += tail;
  }
  return out + ".lock";
}

bool InstanceNameInUse(const std::string& name) {
  if (name.empty()) return false;
  bool in_use = false;
  int fd = OpenAndLock(name, &in_use);
  if (fd >= 0) {
    flock(fd, LOCK_UN);
    close(fd);
  }
  return in_use;
}

bool TakeInstanceName(const std::string& name) {
  if (name.empty()) return true;
  std::lock_guard<std::mutex> lock(g_lock_mutex);
  if (g_held.count(name)) return false;  // held already: a second holder would be another instance
  bool in_use = false;
  int fd = OpenAndLock(name, &in_use);
  if (fd < 0) return false;
  g_held[name] = fd;
  return true;
}

void ReleaseInstanceName(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_lock_mutex);
  auto it = g_held.find(name);
  if (it == g_held.end()) return;
  flock(it->second, LOCK_UN);
  close(it->second);
  g_held.erase(it);
}

bool OpenWithShell(const char* target_cp932) {
  std::string target = Cp932ToUtf8(target_cp932 ? target_cp932 : "");
  if (CurrentBackend() == Backend::Headless) {
    headless::RecordShellOpen(target_cp932 ? target_cp932 : "", target);
    return !target.empty() && target[0] != '-';
  }
  if (target.empty() || target[0] == '-') return false;  // never an option of the opener
  std::string opener = FindInPath("xdg-open");
  if (opener.empty()) return false;
  return SpawnDetached(opener, target);
}

void DebugOutput(const char* text) {
  if (!text) return;
  fputs(text, stderr);
  fflush(stderr);
}

LocalTime GetLocalTime() {
  if (CurrentBackend() == Backend::Headless) return headless::HeadlessLocalTime();
  const time_t now = time(nullptr);
  struct tm tm {};
  if (localtime_r(&now, &tm) == nullptr) return LocalTime{};
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool FreeDiskBytes(const std::string& path, uint64_t* free_bytes) {
  struct statvfs vfs {};
  if (path.empty() || statvfs(path.c_str(), &vfs) != 0) return false;
  if (free_bytes) *free_bytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

}  // namespace plat
