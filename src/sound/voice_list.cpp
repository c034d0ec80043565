// The voice list and the clip header of the voice archives.
#include "sound/voice_list.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/message.h"
#include "platform/msgbox.h"
#include "save/options.h"
#include "shell/menu_strings.h"
#include "shell/text_file.h"

namespace {
const char kTooManyArchives[] = "SUD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x90\x94\x82\xAAVOICE_FILE_CNT\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B";
}  // namespace

int ReadVoiceList(const char* list_name, VoiceArchiveList* list) {
  *list = VoiceArchiveList{};
  TextFile tf;
  if (!tf.Open(list_name, TextFile::kRead)) return 0;
  char line[kSoundPathMax];
  int refused = 0;
  for (int n = 0;; ++n) {
    if (!tf.ReadLine(line, static_cast<int>(sizeof line) - 1)) break;
    size_t len = std::strlen(line);
    const bool ended = len > 0 && line[len - 1] == '\n';
    if (!ended && len == 0) break;  // nothing after the last line end
    if (n >= VOICE_FILE_CNT) {
      // "SUDファイルの数がVOICE_FILE_CNTを超えています。" in CP932
      plat::MessageBox(kTooManyArchives, "DirVSnd", plat::kMbOk);
      ++refused;
      continue;
    }
    if (ended) line[--len] = '\0';
    if (len == 0) continue;  // keeps its number, names no archive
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
