// The system message box: button sets and the backend dispatch.
#include "platform/msgbox.h"

#include <string>

#include "platform/backend.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/sdl/sdl_msgbox.h"

namespace plat {
namespace {
constexpr int kOk[] = {kIdOk};
constexpr int kOkCancel[] = {kIdOk, kIdCancel};
constexpr int kYesNoCancel[] = {kIdYes, kIdNo, kIdCancel};
constexpr int kYesNo[] = {kIdYes, kIdNo};
}  // namespace

const int* MessageBoxButtons(uint32_t type, int* n) {
  // The icon bits are masked off first: 0x14, Yes/No with the error icon, gives 4. The arrays are
  // static, so the returned pointer stays valid.
  switch (type & kMbButtonMask) {
    case kMbOkCancel:
      *n = 2;
      return kOkCancel;
    case kMbYesNoCancel:
      *n = 3;
      return kYesNoCancel;
    case kMbYesNo:
      *n = 2;
      return kYesNo;
    default:
      *n = 1;
      return kOk;
  }
}

int MessageBoxCloseAnswer(uint32_t type) {
  int n = 0;
  const int* buttons = MessageBoxButtons(type, &n);
  // Two passes, because Cancel must win over No wherever the two stand: Yes/No/Cancel answers
  // Cancel, Yes/No answers No.
  for (int i = 0; i < n; ++i)
    if (buttons[i] == kIdCancel) return kIdCancel;
  for (int i = 0; i < n; ++i)
    if (buttons[i] == kIdNo) return kIdNo;
  return kIdOk;
}

int MessageBox(const char* text_cp932, const char* caption_cp932, uint32_t type) {
  // The headless backend gets the pointers as they came, null included; the sdl one gets an empty
  // text instead of null.
  if (CurrentBackend() == Backend::Headless)
    return headless::HeadlessMessageBox(text_cp932, caption_cp932, type);
  return sdl::ShowMessageBox(text_cp932 ? text_cp932 : "", caption_cp932 ? caption_cp932 : "", type);
}

}  // namespace plat
