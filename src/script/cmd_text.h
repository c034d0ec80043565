// The text commands around the message command: colours, the text style, free lines, the wait
// state, speaker variants, the window's frame and closing (cmd_text.cpp); the message ids with
// the read marks (cmd_message_ids.cpp); timed input, timed waits and the cursor park
// (cmd_timed_waits.cpp).
#pragma once
#include "script/command.h"

CmdResult CmdSetTextColors();       // 13
CmdResult CmdTextWindowSetup();     // 36
CmdResult CmdClearLayerParams();    // 76
CmdResult CmdEndWaitState();        // 77 and 78
CmdResult CmdSetSpeakerParam();     // 94
CmdResult CmdDrawTextLine();        // 97
CmdResult CmdCloseMessageWindow();  // 176
CmdResult CmdAltWindowFrame();      // 177

CmdResult CmdMessageId();         // 38
CmdResult CmdMessageIdCounted();  // 67

CmdResult CmdWaitTimedInput();  // 164
CmdResult CmdCursorPark();      // 174
CmdResult CmdWaitTimed();       // 175
