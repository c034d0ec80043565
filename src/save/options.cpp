#include "save/options.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "save/file_notice.h"
#include "shell/menu_strings.h"
#include "shell/text_file.h"
#include "shell/utilities.h"
#include "text/backlog_wnd.h"

namespace {

// The two refusals; each "%s" stands for the title.
constexpr char kNotInstalled[] =
    "%sがインストールされていません。\n"
    "ディスクのセットアッププログラムからインストールしてください。";
constexpr char kDamaged[] =
    "%sの初期化ファイルが壊れています。\n"
    "%sのファイルをインストールしたドライブからすべて削除してから、もう一度インストールしてください。";

constexpr int kHeaderMax = 64;
std::string g_OptionPath;       // where ReadOptionFile found the file; SetOption writes there
FileNotice g_OptionNotice("設定ファイル", "options file");

void ShowBox(const char* format_utf8) {
  // The format holds one or two "%s", each standing for the title.
  std::string text;
  for (const char* p = GameText(format_utf8); *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += g_Title;
      ++p;
    } else {
      text += *p;
    }
  }
  plat::MessageBox(text.c_str(), g_Title, plat::kMbOk);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Both numbers of a line; the second is 0 when there is no comma.
void LineValues(int i, int32_t* a, int32_t* b) {
  const char* value = g_OptionLines[i] + g_OptionKeyLengths[i];
  char copy[kOptionLineSize];
  std::strncpy(copy, value, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  char* items[2] = {copy, nullptr};
  const int n = g_OptionValueCounts[i] == 2 ? SplitComma(items, 2, copy) : 1;
  *a = ParseOptionNumber(items[0]);
  *b = n > 1 ? ParseOptionNumber(items[1]) : 0;
}

int32_t One(int i) { return OptionValue(i, 0); }
void Two(int i, int32_t* a, int32_t* b) { LineValues(i, a, b); }

void TakeFolder() {
  const char* p = g_OptionLines[kOptFolder] + g_OptionKeyLengths[kOptFolder];
  size_t n = std::strcspn(p, "\n");
  if (n > kInstallDirSize - 2) n = kInstallDirSize - 2;
  std::memcpy(g_InstallDir, p, n);
  // Without a separator at its end every path built on it would run into the folder's name (the
  // second byte of a double-byte character such as 0x95 0x5C is no separator).
  const bool separated = n > 0 && (p[n - 1] == '/' ||
                                   (p[n - 1] == '\\' && !plat::IsTrailByteAt(std::string_view(p, n), n - 1)));
  if (n > 0 && !separated) g_InstallDir[n++] = '\\';
  g_InstallDir[n] = '\0';
}

void TakeValues() {
  TakeFolder();
  g_OptOption = One(kOptOption);
  g_InstCg = One(kOptCg);
  g_InstMus = One(kOptMus);
  g_InstSnd = One(kOptSnd);
  g_InstVoice1 = One(kOptVoice1);
  g_InstVoice2 = One(kOptVoice2);
  g_OptBg = One(kOptBg);
  Two(kOptPosition, &g_WindowX, &g_WindowY);
  Two(kOptSize, &g_ScreenWidth, &g_ScreenHeight);
  if (g_ScreenWidth < 640 || g_ScreenWidth > 800 || g_ScreenHeight < 480 || g_ScreenHeight > 600) {
    g_ScreenWidth = 800;
    g_ScreenHeight = 600;
  }
  Two(kOptFullSz, &g_DisplayWidth, &g_DisplayHeight);
  Two(kOptFullScreen, &g_FullScreen, &g_FullScreenKeepAspect);
  g_OptMColor = One(kOptMColor);
  Two(kOptCColor, &g_TextColor, &g_ShadowColor);
  Two(kOptRColor, &g_ReadTextColor, &g_ReadShadowColor);
  Two(kOptKColor, &g_KColor, &g_KShadowColor);
  g_OptVolumeCheck = One(kOptVolumeCheck);
  if (g_OptVolumeCheck != 0) {
    g_ChannelVolume[0] = One(kOptVolumeMus);
    g_ChannelVolume[3] = One(kOptVolumeVic);
    g_ChannelVolume[2] = One(kOptVolumeSnd);
    Two(kOptVolumeVse, &g_ChannelVolume[1], &g_VseVolumeFlag);
    g_MasterVolume = One(kOptVolumeAll);
    g_DuckPercent = One(kOptVolumeDwn);
    for (int g = 0; g < kVoiceGroupCount; ++g) {
      int32_t off = 0, volume = 0;
      Two(kOptVolumeC01 + g, &off, &volume);
      g_VoiceGroupOff[g] = off != 0 ? 1 : 0;
      g_VoiceGroupVolume[g] = Clamp(volume, -3000, 0);
    }
  }
  g_OptSkipStop = One(kOptSkipStop);
  g_OptAutoStop = One(kOptAutoStop);
  g_OptWindWallp = One(kOptWindWallp);
  g_WindowOpacity = One(kOptWindWpntr);
  g_OptKColChg = One(kOptKColChg);
  g_OptMusicDown = One(kOptMusicDown);
  g_OptVoiceCut = One(kOptVoiceCut);
  g_OptWheelBtn = One(kOptWheelBtn);
  g_OptRbtnClick = One(kOptRbtnClick);
  g_OptAllSound = One(kOptAllSound);
  g_OptAutoMCur = One(kOptAutoMCur);
  g_OptWakuBtnLock = One(kOptWakuBtnLock);
  g_OptBacklogType = One(kOptBacklogType);
  g_OptCursorClear = One(kOptCursorClear);
  g_OptExHsInvMsg = One(kOptExHsInvMsg);
  // The save bank indexes the slot file: keep it inside the file from the start.
  Two(kOptSaveLoadD, &g_SaveLoadLayout, &g_SaveLoadLayout2);
  g_SaveBank = OptionValue(kOptSaveLoadBp, 0);
  g_SaveBank2 = OptionValue(kOptSaveLoadBp, 1);
}

// A key without its '=' in the format (FOLDER's "%s" line aside, every format starts with it).
bool KeyMatches(int i, const char* line) {
  return std::strncmp(line, g_OptionFormats[i], g_OptionKeyLengths[i]) == 0;
}

// Every line as read; only its final LF becomes CR LF, so an inner bare LF stays one.
std::string FileImage() {
  std::string out = "[OPTION]\r\n";
  auto add = [&out](const char* line) {
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') --n;
    out.append(line, n);
    out += "\r\n";
  };
  for (int i = 0; i < kOptionCount; ++i) add(g_OptionLines[i]);
  out += "CD-ROM=";
  add(g_DiscRoot);
  return out;
}

}  // namespace

int32_t ParseOptionNumber(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    if (v <= 0x80000000LL) v = v * 10 + (*s - '0');
  }
  if (negative) v = -v;
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

int32_t OptionValue(int i, int which) {
  if (i < 0 || i >= kOptionCount || g_OptionValueCounts[i] == 0) return 0;
  int32_t a = 0, b = 0;
  LineValues(i, &a, &b);
  if (i == kOptSaveLoadBp) {
    a = Clamp(a, 0, kSaveBankCount - 1);
    b = Clamp(b, 0, kSavePageMax);
  }
  return which == 0 ? a : b;
}

int ReadOptionFileAt(const char* path) {
  // A file that cannot be read is refused below, so SetOption never rewrites it.
  g_OptionPath.clear();
  g_OptionNotice.Reset();
  g_DiscRoot[0] = '\0';
  std::memset(g_OptionLines, 0, sizeof g_OptionLines);
  TextFile file;
  if (!file.Open(path, TextFile::kRead)) {
    ShowBox(kNotInstalled);
    return 0;
  }
  bool bad = false;
  char header[kHeaderMax + 1];
  if (!file.ReadLine(header, kHeaderMax) || std::strncmp(header, "[OPTION]", 8) != 0) bad = true;
  for (int i = 0; i < kOptionCount; ++i) {
    if (!file.ReadLine(g_OptionLines[i], kOptionLineMax) || !KeyMatches(i, g_OptionLines[i])) {
      bad = true;
    }
  }
  // The root is read whole: a cut root would be written back cut by the next SetOption.
  static char last[kDiscRootSize];
  if (file.ReadLine(last, kDiscRootSize - 1) && std::strncmp(last, "CD-ROM=", 7) == 0) {
    const size_t n = std::strcspn(last + 7, "\n");
    std::memcpy(g_DiscRoot, last + 7, n);
    g_DiscRoot[n] = '\0';
  }
  file.Close();
  if (bad) {
    ShowBox(kDamaged);
    return 0;
  }
  TakeValues();
  BacklogReset();  // the backlog starts empty with its default view
  g_OptionPath = path;
  return 1;
}

int ReadOptionFile() {
  // The name comes from the system strings file: one file in the application-data folder.
  if (!IsPlainFileName(g_OptionFileName)) {
    ShowBox(kDamaged);
    return 0;
  }
  char folder[4096];
  GetAppDataFolder(folder, sizeof folder);
  const std::string path = std::string(folder) + "/" + g_OptionFileName;
  return ReadOptionFileAt(path.c_str());
}

void SetOption(int i, int32_t a, int32_t b) {
  // FOLDER is never written (its format takes a text), and nothing outside the table.
  if (i <= kOptFolder || i >= kOptionCount) return;
  std::snprintf(g_OptionLines[i], kOptionLineSize, g_OptionFormats[i], a, b);
  if (g_OptionPath.empty()) return;
  const std::string image = FileImage();
  const plat::FileError e =
      plat::ReplaceFile(g_OptionPath.c_str(), image.data(), image.size(), plat::PathOrigin::kGame);
  if (e != plat::FileError::kNone) {
    g_OptionNotice.WriteFailed(g_OptionFileName ? g_OptionFileName : "", g_OptionPath, e);
  }
}
