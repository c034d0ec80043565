// The window's input-method context and the open state, applied to the text-input switch.
#include "shell/ime_context.h"

#include "platform/input.h"
#include "shell/startup.h"

namespace {

int32_t s_window = 0;
bool s_open = false;

void Apply() {
  const bool on = s_window != 0 && (s_window != g_ImeContext || s_open);
  if (on) {
    plat::StartTextInput();
  } else {
    plat::StopTextInput();
  }
}

}  // namespace

int32_t ImeAssociateContext(int32_t context) {
  const int32_t before = s_window;
  s_window = context;
  Apply();
  return before;
}

int32_t ImeWindowContext() { return s_window; }

void ImeSetOpenStatus(bool open) {
  s_open = open;
  Apply();
}

bool ImeOpenStatus() { return s_open; }

void ResetImeContext() {
  s_window = 0;
  s_open = false;
}
