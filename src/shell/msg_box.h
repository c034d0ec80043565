// MsgBox: the game's message box, with the calling contract of the classic system box (text and
// caption in CP932, the low four bits of type: 0 OK, 1 OK and Cancel, 4 Yes and No; the answer
// 1 OK, 2 Cancel, 6 Yes, 7 No). Once the engine exists the question is the game's own message
// dialog, modal inside the game window; the caption is not shown. Before that the system box
// answers. A question asked while a dialog is shown is refused with the negative answer (Cancel,
// No, or OK for OK) and shows nothing, so that the dialog shown stays answerable.
#pragma once
#include <cstdint>

int MsgBox(const char* text_cp932, const char* caption_cp932, uint32_t type);
