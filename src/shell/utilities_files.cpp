// File copy that leaves the copy writable (system-voice copies from a read-only medium), and the
// test of file names that come from data.
#include <cstring>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/utilities.h"

// The platform copy makes the new file owner-writable and leaves an existing destination that it
// refuses to replace untouched, so only a copy that succeeded changes any file's mode.
bool CopyFileWritable(const char* src, const char* dst, bool fail_if_exists) {
  return plat::CopyGameFile(src, dst, !fail_if_exists) == plat::FileError::kNone;
}

bool IsPlainFileName(const char* name) {
  if (name == nullptr) return false;
  const std::string_view n(name);
  if (n.empty() || n == "." || n == "..") return false;
  if (n.size() >= 2 && n[1] == ':') return false;  // a drive
  for (size_t i = 0; i < n.size(); ++i) {
    if (n[i] == '/') return false;
    if (n[i] == '\\' && !plat::IsTrailByteAt(n, i)) return false;
  }
  return true;
}
