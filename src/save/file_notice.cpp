/*
 * Reports a failed file read or write to the player in a warning box and to a maintainer in a
 * debug line. The two public calls pick a cause and its text, and both end in Tell, which keeps
 * the causes already told as bits in told_. A bit stays set until Reset, so a repeated cause
 * produces neither output.
 */
#include "save/file_notice.h"

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "shell/menu_strings.h"
#include "shell/msg_box.h"

namespace {

// "%k" is the kind of file, "%n" its name.
constexpr char kUnreadableText[] =
    "%k「%n」を読み込めませんでした。\n"
    "このファイルは書き換えずに残します。今回のプレイで記録される内容は、ゲームを終了すると失われます。";
constexpr char kNoSpaceText[] =
    "ディスクの空き容量が足りないため、%k「%n」を保存できませんでした。\n"
    "前の内容はそのまま残っています。空き容量を増やすと、次に変更したときに保存し直します。";
constexpr char kDeniedText[] =
    "%k「%n」への書き込みが拒否されたため、保存できませんでした。\n"
    "前の内容はそのまま残っています。書き込みできるようにすると、次に変更したときに保存し直します。";
constexpr char kOtherText[] =
    "%k「%n」を保存できませんでした。\n"
    "前の内容はそのまま残っています。次に変更したときに、もう一度保存します。";

}  // namespace

void FileNotice::Tell(Cause cause, const char* text_utf8, const std::string& name_cp932,
                      const std::string& real_path, plat::FileError e) {
  if (told_ & cause) return;
  told_ |= cause;
  plat::DebugOutput((std::string(debug_) + (cause == kReadCause ? " not read: " : " not written: ") +
                     real_path + " (" + plat::FileErrorName(e) + ")\n").c_str());
  // The texts are UTF-8 here; the name arrives in CP932 and goes in as it is.
  std::string text;
  // Copies the text in pieces between marks: "%k「%n」..." gives an empty piece, the kind, "「", the
  // name, then the rest. A "%" before another character stays plain text.
  for (const char* p = text_utf8; *p;) {
    const char* mark = p;
    while (*mark && !(mark[0] == '%' && (mark[1] == 'k' || mark[1] == 'n'))) ++mark;
    text += plat::Utf8ToCp932(std::string_view(p, mark - p));
    // The end must be caught here, since mark[1] would lie past the terminator.
    if (!*mark) break;
    text += mark[1] == 'k' ? plat::Utf8ToCp932(kind_) : name_cp932;
    p = mark + 2;
  }
  MsgBox(text.c_str(), g_Title ? g_Title : "", plat::kMbOk | plat::kMbIconWarning);
}

void FileNotice::Unreadable(const std::string& name_cp932, const std::string& real_path,
                            plat::FileError e) {
  Tell(kReadCause, kUnreadableText, name_cp932, real_path, e);
}

void FileNotice::WriteFailed(const std::string& name_cp932, const std::string& real_path,
                             plat::FileError e) {
  switch (e) {
    case plat::FileError::kNoSpace: Tell(kNoSpaceCause, kNoSpaceText, name_cp932, real_path, e); break;
    case plat::FileError::kDenied: Tell(kDeniedCause, kDeniedText, name_cp932, real_path, e); break;
    // Different errors share this one bit, so after the first the others stay silent too.
    default: Tell(kOtherCause, kOtherText, name_cp932, real_path, e); break;
  }
}
