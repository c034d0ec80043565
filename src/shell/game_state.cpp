/*
 * Defines the shell's shared input and wait-timer state at rest: reading mode, no wait reason, not
 * busy, no links installed.
 */
#include "shell/game_state.h"

uint8_t g_GameMode = GameMode::kReading;
int32_t g_WaitReason = WaitReason::kNone;
uint8_t g_Busy = 0;
uintptr_t g_WaitTimer = 0;
uint32_t g_WaitInterval = 0;
uint8_t g_GameModeBeforeWait = 0;
int32_t g_WaitReasonParked = WaitReason::kNone;
uint32_t g_IdleDeadline = 0;
uint32_t g_WaitDeadline = 0;
int32_t g_InputInterrupt = 0;
int32_t g_EffectState = 0;
ShellLinks g_ShellLinks;
