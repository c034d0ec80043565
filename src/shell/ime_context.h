// The program's own input-method context and the window's attachment to it, over the platform's
// one text-input switch (platform/input.h). A context is a number: 0 none, kOwnImeContext the
// program's own (g_ImeContext while it exists), kDesktopImeContext the one the window had
// before start-up took it away (text input was on then). Text input is on while the window
// holds the desktop's context, or holds the program's own one and it is open.
#pragma once
#include <cstdint>

constexpr int32_t kOwnImeContext = 1;
constexpr int32_t kDesktopImeContext = 2;

// The window takes context (0: none); returns the context it held before.
int32_t ImeAssociateContext(int32_t context);
int32_t ImeWindowContext();
// Open or close the input method of the program's own context.
void ImeSetOpenStatus(bool open);
bool ImeOpenStatus();
// No context attached, closed (tests, and a new run of the game).
void ResetImeContext();
