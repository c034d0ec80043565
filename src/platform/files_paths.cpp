// Game paths to real paths: separators, CP932 names, case-insensitive matching over a small cache
// of folder listings, and the root rule for names that came from data.
#include <dirent.h>
#include <limits.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/codepage.h"
#include "platform/files.h"

namespace plat {
namespace {

// Turns a path as the game writes it into one real path on disk. Resolve splits the name, refuses
// what the root rule forbids, then walks from the root or the current folder one component at a
// time, asking Lookup for the real spelling of each. Lookup answers from g_cache, which
// g_cache_mutex guards, and rescans a folder when its listing lacks the name. Making a folder
// drops its parent's listing, and changing the current folder drops them all. A new folder beyond
// the limit below empties the whole cache; no single entry is picked for eviction.
constexpr size_t kMaxCachedFolders = 64;

// Folds ASCII letters only. The bytes of a multi-byte UTF-8 character are all 0x80 or above, so
// they pass through unchanged and kana or kanji stay intact.
std::string FoldCase(const std::string& name) {
  std::string f = name;
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return f;
}

struct Listing {
  // Needed beside folded, which keeps one spelling per key: with both "Save" and "save" in a
  // folder, only this set can find "save" exactly.
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> folded;  // folded name -> first real name in byte order
};

std::mutex g_cache_mutex;
std::unordered_map<std::string, Listing> g_cache;  // real folder -> its listing

bool Scan(const std::string& folder, Listing* out) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  out->names.clear();
  out->folded.clear();
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    out->names.insert(name);
    auto [it, inserted] = out->folded.emplace(FoldCase(name), name);
    // readdir gives no fixed order, so the smallest name wins: "Save" beats "save" ('S' is 0x53,
    // 's' is 0x73), and a request for "SAVE" gets the same file after every scan.
    if (!inserted && name < it->second) it->second = name;
  }
  closedir(dir);
  return true;
}

bool Match(const Listing& l, const std::string& name, std::string* actual) {
  if (l.names.count(name)) {
    *actual = name;
    return true;
  }
  auto it = l.folded.find(FoldCase(name));
  if (it == l.folded.end()) return false;
  *actual = it->second;
  return true;
}

// Finds name in folder: the cached listing first, a fresh scan on a miss.
bool Lookup(const std::string& folder, const std::string& name, std::string* actual) {
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  auto it = g_cache.find(folder);
  // A hit is answered without looking at the disk. A miss always goes on to a scan, so a file made
  // since the last one is still found.
  if (it != g_cache.end() && Match(it->second, name, actual)) return true;
  Listing fresh;
  if (!Scan(folder, &fresh)) {
    // An unreadable folder may still be passable: take the name as it is when it exists.
    if (it != g_cache.end()) g_cache.erase(it);
    struct stat st;
    const std::string full = (folder == "/" ? "" : folder) + "/" + name;
    // lstat does not follow links, so a dangling link counts as existing. Without a listing there
    // is no case folding: the name must match exactly.
    if (lstat(full.c_str(), &st) != 0) return false;
    *actual = name;
    return true;
  }
  // Has to run before the moves below, which take the contents of fresh.
  const bool found = Match(fresh, name, actual);
  if (it != g_cache.end()) {
    it->second = std::move(fresh);
  } else {
    if (g_cache.size() >= kMaxCachedFolders) g_cache.clear();
    g_cache.emplace(folder, std::move(fresh));
  }
  return found;
}

std::string Join(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

bool HasDriveLetter(const std::string& first) {
  return first.size() >= 2 && first[1] == ':' &&
         ((first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z'));
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace files_detail {

FileError FromErrno(int err) {
  switch (err) {
    case 0: return FileError::kNone;
    case ENOENT:
    case ENOTDIR: return FileError::kNotFound;
    case EEXIST:
    case ENOTEMPTY: return FileError::kExists;
    case ENOSPC:
    case EDQUOT: return FileError::kNoSpace;
    case EWOULDBLOCK: return FileError::kLocked;
    case EACCES:
    case EPERM:
    case EROFS: return FileError::kDenied;
    case ENAMETOOLONG: return FileError::kRefused;
    default: return FileError::kIo;
  }
}

// The key must be spelled as Resolve builds it, with no trailing slash. The mutex is not
// recursive, so never call this with g_cache_mutex held.
void ForgetFolder(const std::string& real_folder) {
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  g_cache.erase(real_folder);
}

// "/a/b" gives "/a"; "/a", "/" and a name without a slash all give "/", so going up stops at the
// root.
std::string FolderOf(const std::string& real_path) {
  const size_t slash = real_path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return real_path.substr(0, slash);
}

FileError Resolve(const char* game_path, PathOrigin origin, bool for_create, bool make_folders,
                  std::string* out) {
  // Cleared first and filled only at the very end, so every failure leaves out empty.
  out->clear();
  if (!game_path || !*game_path) return FileError::kRefused;
  const std::string path = game_path;

  // Split at separators, CP932-aware: the second byte of a double-byte character may be 0x5C.
  // '/' is never such a second byte, so it always separates.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    // For the bytes 83 5C 2E, i stands on 83, steps to 5C here and the loop moves it to 2E, so the
    // 5C never reaches the separator test.
    if (i < path.size() && IsLeadByte(static_cast<uint8_t>(path[i])) && i + 1 < path.size() &&
        path[i + 1] != '/') {
      ++i;
      continue;
    }
    // The pass at i == path.size() closes the last part. Empty parts are dropped, so doubled and
    // trailing separators have no effect.
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  const bool absolute = path[0] == '\\' || path[0] == '/';
  if (!parts.empty() && HasDriveLetter(parts[0])) return FileError::kRefused;
  if (origin == PathOrigin::kData) {
    if (absolute) return FileError::kRefused;
    // Any ".." is refused for data, even in "a\..\b", which would not leave the starting folder.
    for (const std::string& p : parts)
      if (p == "..") return FileError::kRefused;
  }

  std::string cur = absolute ? "/" : CurrentFolder();
  if (cur.empty()) return FileError::kIo;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      // Works on the text built so far: after a symbolic link this returns to the folder holding
      // the link, not to the parent of its target.
      cur = FolderOf(cur);
      continue;
    }
    const std::string name = Cp932ToUtf8(part);
    const bool last = i + 1 == parts.size();
    std::string actual;
    // A real folder handed over in UTF-8 is found by its own bytes.
    if (Lookup(cur, name, &actual) || (name != part && Lookup(cur, part, &actual))) {
      cur = Join(cur, actual);
      continue;
    }
    if (make_folders) {
      const std::string made = Join(cur, name);
      // EEXIST is fine when a directory is there, for instance one made by another process after
      // the lookup. With make_folders the last part becomes a folder too.
      if (mkdir(made.c_str(), 0755) != 0 && !(errno == EEXIST && IsDirectory(made)))
        return FromErrno(errno);
      ForgetFolder(cur);
      cur = made;
      continue;
    }
    // Only the last part may be missing, and it is just appended: creating the file is left to the
    // caller.
    if (last && for_create) {
      cur = Join(cur, name);
      continue;
    }
    return FileError::kNotFound;
  }
  // PATH_MAX counts the terminating zero, so a path of exactly that length is already too long.
  if (cur.size() >= PATH_MAX) return FileError::kRefused;
  *out = std::move(cur);
  return FileError::kNone;
}

}  // namespace files_detail

bool ResolveGamePath(const char* game_path, PathOrigin origin, std::string* out, bool for_create,
                     FileError* error) {
  const FileError e = files_detail::Resolve(game_path, origin, for_create, false, out);
  if (error) *error = e;
  return e == FileError::kNone;
}

void ClearDirectoryCache() {
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  g_cache.clear();
}

std::string CurrentFolder() {
  std::vector<char> buf(256);
  // Doubles the buffer from 256 bytes while getcwd reports ERANGE; the last size tried is 2 MiB.
  // An empty result means failure, which Resolve reports as kIo.
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

FileError SetCurrentFolder(const std::string& real_path) {
  if (chdir(real_path.c_str()) != 0) return files_detail::FromErrno(errno);
  ClearDirectoryCache();
  return FileError::kNone;
}

const char* FileErrorName(FileError e) {
  switch (e) {
    case FileError::kNone: return "none";
    case FileError::kNotFound: return "not found";
    case FileError::kRefused: return "refused";
    case FileError::kExists: return "exists";
    case FileError::kLocked: return "locked";
    case FileError::kTooLarge: return "too large";
    case FileError::kNoSpace: return "no space";
    case FileError::kDenied: return "access denied";
    case FileError::kNotOpen: return "not open";
    case FileError::kIo: return "i/o error";
  }
  // Reached only by a value outside the cases above. With no default label, compilers can warn
  // when an enumerator is left out.
  return "?";
}

}  // namespace plat
