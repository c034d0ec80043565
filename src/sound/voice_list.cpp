// The voice list and the clip header of the voice archives.
#include "sound/voice_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "save/options.h"
#include "shell/menu_strings.h"
#include "shell/text_file.h"

std::string VoiceListTooLongText() { return plat::Utf8ToCp932("SUDファイルの数がVOICE_FILE_CNTを超えています。"); }

namespace {

// The lines of a text file as the file has them, from the pieces TextFile hands out: a line ends
// at CR LF (or at the end of the file), a line longer than the room is cut and its rest skipped,
// and a CR LF that falls apart at a piece's end still ends its line.
class FileLines {
 public:
  explicit FileLines(TextFile* file) : file_(file) {}

  // The next line without its end, cut to cap - 1 bytes. False after the last line.
  bool Next(char* out, size_t cap) {
    size_t n = 0;
    bool begun = false;
    bool split_cr = false;  // the line so far ends with a CR that closed a cut piece
    bool cr_kept = false;   // ... and that CR is the last byte in out
    for (;;) {
      if (pos_ >= len_) {
        if (at_end_ || !Fill()) break;
        if (split_cr && piece_[0] == '\n') {  // the LF of that CR
          pos_ = 1;
          if (cr_kept) --n;
          out[n] = '\0';
          return true;
        }
      }
      const bool line_end = len_ < kPiece && piece_[len_ - 1] == '\n';
      const size_t body = len_ - pos_ - (line_end ? 1 : 0);
      const size_t take = std::min(body, cap - 1 - n);
      std::memcpy(out + n, piece_ + pos_, take);
      n += take;
      begun = begun || len_ > pos_;
      pos_ = len_;
      if (line_end) {
        out[n] = '\0';
        return true;
      }
      if (len_ < kPiece) {  // the file's last bytes
        at_end_ = true;
        break;
      }
      split_cr = piece_[len_ - 1] == '\r';
      cr_kept = split_cr && take == body;
    }
    out[n] = '\0';
    return begun;
  }

 private:
  static constexpr int kPiece = static_cast<int>(kSoundPathMax) - 1;

  // The next piece; its length is found from the end (a NUL byte of the file stays a byte).
  bool Fill() {
    std::memset(piece_, 1, sizeof piece_);
    if (file_->ReadLine(piece_, kPiece) == nullptr) return false;
    len_ = kPiece;
    while (len_ > 0 && piece_[len_] != '\0') --len_;
    pos_ = 0;
    if (len_ == 0) at_end_ = true;  // an empty piece comes only at the end of the file
    return len_ > 0;
  }

  TextFile* file_;
  char piece_[kPiece + 1];
  size_t len_ = 0;
  size_t pos_ = 0;
  bool at_end_ = false;
};

}  // namespace

int ReadVoiceList(const char* list_name, VoiceArchiveList* list) {
  *list = VoiceArchiveList{};
  TextFile tf;
  if (!tf.Open(list_name, TextFile::kRead)) return 0;
  FileLines lines(&tf);
  char line[kSoundPathMax];
  int refused = 0;
  for (int n = 0; lines.Next(line, sizeof line); ++n) {
    if (n >= VOICE_FILE_CNT) {
      ++refused;
      continue;
    }
    if (line[0] == '\0') continue;  // keeps its number, names no archive
    int w;
    if (g_InstVoice1) {
      w = std::snprintf(list->path[n], kSoundPathMax, "%s", line);
    } else {
      w = std::snprintf(list->path[n], kSoundPathMax, "%s\\%s\\%s", g_DiscRoot,
                        g_DiscFolder ? g_DiscFolder : "", line);
    }
    list->named[n] = w > 0 && static_cast<size_t>(w) < kSoundPathMax;
    if (!list->named[n]) list->path[n][0] = '\0';
  }
  return refused;
}

std::FILE* OpenVoiceArchive(const VoiceArchiveList& list, int archive) {
  if (archive < 0 || archive >= VOICE_FILE_CNT || !list.named[archive]) return nullptr;
  std::string real;
  if (!plat::ResolveGamePath(list.path[archive], plat::PathOrigin::kGame, &real)) return nullptr;
  return std::fopen(real.c_str(), "rb");
}

bool ReadClipLength(std::FILE* file, uint32_t offset, uint32_t* length) {
  if (!file || offset > 0x7FFFFFFFu - 4) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4) return false;
  *length = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return true;
}
