// The system message box, used before the game's own dialog exists (start-up failures, the
// colour-depth question). Text and caption are CP932; the result is one of the classic codes.
//
// The low four bits of type choose the buttons; the icon bits (kMbIcon*) choose the box's look.
// A button set other than the four below is shown as OK. Closing the box without a button
// (window manager close) answers Cancel where there is one, else No, else OK.
// The sdl backend draws the box itself in a modal window of its own (msgbox_layout.h: the text
// through the Japanese fonts, wrapped; the buttons; Enter, Esc, Y, N and the mouse); SDL's own
// box only when no font loads; when no display can be opened, the box goes to stderr and the
// first button answers (sdl/sdl_msgbox.h).
// The headless backend records every box and answers from a scripted list
// (headless/msgbox_headless.h).
#pragma once
#include <cstdint>

namespace plat {

constexpr uint32_t kMbOk = 0;
constexpr uint32_t kMbOkCancel = 1;
constexpr uint32_t kMbYesNoCancel = 3;
constexpr uint32_t kMbYesNo = 4;
constexpr uint32_t kMbButtonMask = 0x0F;
constexpr uint32_t kMbIconError = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbIconMask = 0xF0;

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

int MessageBox(const char* text_cp932, const char* caption_cp932, uint32_t type);

// The results of the buttons of a type, in the order they are shown (the first is the default).
// n receives the count (1 to 3).
const int* MessageBoxButtons(uint32_t type, int* n);
// The answer when the box is closed without a button.
int MessageBoxCloseAnswer(uint32_t type);

}  // namespace plat
