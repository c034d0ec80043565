// File copy that leaves the copy writable (system-voice copies from a read-only medium).
#include "platform/files.h"
#include "shell/utilities.h"

// The platform copy makes the new file owner-writable and leaves an existing destination that it
// refuses to replace untouched, so only a copy that succeeded changes any file's mode.
bool CopyFileWritable(const char* src, const char* dst, bool fail_if_exists) {
  return plat::CopyGameFile(src, dst, !fail_if_exists) == plat::FileError::kNone;
}
