/*
 * Holds the script engine's shared state; IsSkipping tests g_ReadMode first and asks the installed
 * callback only when that is not positive.
 */
#include "script/script_state.h"

int32_t g_ReadMode = 0;
int32_t g_RewindIndex = -2;
uint8_t g_NoReadSkip = 0;
uint8_t g_ScriptSwitch100 = 0;
uint8_t g_ScriptSwitch70 = 0;
uint8_t g_SceneUnchanged = 0;
uint8_t g_Result = 0;
int32_t g_ResultIndex = 0;
ScriptRunLinks g_ScriptRunLinks;

bool IsSkipping() {
  if (g_ReadMode > 0) return true;
  return g_ScriptRunLinks.is_skipping != nullptr && g_ScriptRunLinks.is_skipping();
}
