/*
 * Shows the notices and yes/no questions about save files. The texts are UTF-8 literals that are
 * converted to CP932, cut to size by FitMessageBoxText and shown under the game's title. Box does
 * the cutting and adds the title; the two notices that need another caption call a message box
 * themselves. A question gives true only for Yes, so any other result counts as a refusal.
 */
#include "save/save_messages.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"

namespace {

constexpr size_t kBoxBytes = 255;
constexpr int kBoxLines = 16;

constexpr char kCannotOpen[] = "セーブファイルを開けませんでした。";
constexpr char kForeign1[] = "は";
constexpr char kForeign2[] = "のセーブデータではありません。\n";
constexpr char kForeign3[] = "を別の名前に変えて残しておきます。よろしいですか？";
constexpr char kCannotRename[] =
    "セーブファイルの名前を変えられませんでした。\nこのファイルを削除します。よろしいですか？";
constexpr char kDamaged[] = "セーブデータが壊れているため、ロードできませんでした。";
constexpr char kSizeMismatch[] =
    "システムファイルのセーブデータサイズ（%d）が、セーブデータの大きさ（%zu）と違います。\n"
    "セーブできませんでした。";
constexpr char kNoSpace[] =
    "ディスクの空き容量が足りないため、セーブできませんでした。\n前のセーブデータはそのまま残っています。";
constexpr char kWriteFailed[] =
    "セーブデータを書き込めませんでした。\n前のセーブデータはそのまま残っています。";

std::string Sjis(const char* utf8) { return plat::Utf8ToCp932(utf8); }
// The empty fallback also protects AskKeepForeignSave, where appending a null pointer to a string
// would be undefined.
const char* Title() { return g_Title != nullptr ? g_Title : ""; }

int Box(const std::string& text_cp932, uint32_t type) {
  return MsgBox(FitMessageBoxText(text_cp932).c_str(), Title(), type);
}

}  // namespace

std::string FitMessageBoxText(const std::string& text) {
  size_t i = 0;
  int lines = 1;
  while (i < text.size() && text[i] != 0) {
    // A lead byte at the very end of the text counts as one byte, so i never passes the end.
    const size_t w = plat::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // Tested before advancing: at i = 254 a two-byte character would reach 256, so the text ends
    // at 254 bytes instead of splitting it.
    if (i + w > kBoxBytes) break;
    if (text[i] == '\n' && ++lines > kBoxLines) break;
    i += w;
  }
  return text.substr(0, i);
}

void TellSaveCannotOpen() { Box(Sjis(kCannotOpen), plat::kMbOk | plat::kMbIconWarning); }

void TellSaveCannotOpenSystemBox() {
  plat::MessageBox(FitMessageBoxText(Sjis(kCannotOpen)).c_str(), nullptr, plat::kMbOk);
}

bool AskKeepForeignSave(const char* file_cp932) {
  const std::string file = file_cp932 != nullptr ? file_cp932 : "";
  const std::string text = file + Sjis(kForeign1) + Title() + Sjis(kForeign2) + file + Sjis(kForeign3);
  return Box(text, plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdYes;
}

bool AskDeleteForeignSave() {
  return Box(Sjis(kCannotRename), plat::kMbYesNo | plat::kMbIconWarning) == plat::kIdYes;
}

void TellSaveDamaged() { Box(Sjis(kDamaged), plat::kMbOk | plat::kMbIconWarning); }

void TellSaveSizeMismatch(int32_t strings_size, size_t record_size) {
  char text[512];
  // Filled in while still UTF-8: the debug line gets this text, and only the box's copy is
  // converted and cut.
  std::snprintf(text, sizeof text, kSizeMismatch, static_cast<int>(strings_size), record_size);
  plat::DebugOutput((std::string("DataSave\t") + text + "\n").c_str());
  MsgBox(FitMessageBoxText(Sjis(text)).c_str(), "void DataSave", plat::kMbOk | plat::kMbIconError);
}

void TellSaveWriteFailed(plat::FileError e) {
  Box(Sjis(e == plat::FileError::kNoSpace ? kNoSpace : kWriteFailed), plat::kMbOk | plat::kMbIconWarning);
}
