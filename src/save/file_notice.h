// What the player is told when a file the game rewrites cannot be read or written: one box per
// file and cause for the run (through MsgBox, the game's title as caption), and a line on stderr.
// The old file is kept in every case; the caller keeps the new values in memory and tries again
// at its next change.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

class FileNotice {
 public:
  // kind_utf8: what the file is, in the game's words (e.g. "フラグファイル"); debug_name: the
  // same for stderr. The calls below take the file's name as the player knows it (CP932, shown in
  // the box, e.g. "SAVE\f_data.flg") and its real path (stderr only).
  FileNotice(const char* kind_utf8, const char* debug_name) : kind_(kind_utf8), debug_(debug_name) {}

  // A new run of the file: every cause may be told again.
  void Reset() { told_ = 0; }

  // The file is there but cannot be read: it is never rewritten in this run.
  void Unreadable(const std::string& name_cp932, const std::string& real_path, plat::FileError e);
  // A rewrite failed (a full disk, a refused write, another failure of the system).
  void WriteFailed(const std::string& name_cp932, const std::string& real_path, plat::FileError e);

 private:
  enum Cause : uint32_t { kReadCause = 1, kNoSpaceCause = 2, kDeniedCause = 4, kOtherCause = 8 };
  void Tell(Cause cause, const char* text_utf8, const std::string& name_cp932,
            const std::string& real_path, plat::FileError e);

  const char* kind_;
  const char* debug_;
  uint32_t told_ = 0;
};
