/*
 * Starting values of the shared message state: no voice and no line being drawn.
 */
#include "script/message_state.h"

int32_t g_FontSize = 0;
int32_t g_FontWeight = 0;
uint8_t g_FontKind = 0;
int32_t g_MsgLineFlag = -1;
uint8_t g_MsgReadState = 0;
int32_t g_ClickOffsetX = 0;
int32_t g_ClickOffsetY = 0;
int32_t g_MsgVoiceNo = -1;
int32_t g_MsgVoiceId = -1;
int32_t g_MsgVoiceGroup = -1;
