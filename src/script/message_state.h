// State of the message that the message commands set and the text drawing, the line reveal and
// the message window read: the text style of the page, the line flag, the read state, the place
// of the click-wait icon and the voice of the shown message.
#pragma once
#include <cstdint>

extern int32_t g_FontSize;     // the message font's cell in pixels
extern int32_t g_FontWeight;   // 0..900
extern uint8_t g_FontKind;     // font index: 0 narration, 1 a speaker's line
// -1 normally; the speed in effect while a page line is drawn; 99 while the page is redrawn.
// 2 and 99 keep the text drawing from uploading cells and rendering frames.
extern int32_t g_MsgLineFlag;
extern uint8_t g_MsgReadState;  // 1 when the current message was read before
// The click-wait icon's place relative to the message window; (0, 0) until the text window is
// set up.
extern int32_t g_ClickOffsetX, g_ClickOffsetY;
// The voice of the shown message: archive, clip offset and speaker group (0..4); -1 when none.
extern int32_t g_MsgVoiceNo, g_MsgVoiceId, g_MsgVoiceGroup;
