// The handlers of the window's geometry, activation, paint and the end-of-sound messages.
#pragma once
#include <cstdint>

#include "shell/wndproc.h"

// Device resets tried per activation before it waits for the next activation or paint.
constexpr int kDeviceResetTries = 3;
// Set while a device reset has not succeeded yet.
extern uint8_t g_DeviceResetPending;

void OnSize(uint32_t type, int width, int height);
void OnActivate(uint32_t state, uint32_t minimised);
void OnMoving(const MovingRect* rect);
void OnMove(int x, int y);
void OnExitSizeMove();
void OnPaint();
// 0xFFFB: a DirectSound channel (0 music, 1 voice effects, 2 sound effects) or the voice player (3)
// ended.
void OnSoundEnd(int channel);
// 0xFFF7: a waveOut player ended (0 music, 2 sound effects or the shared stream, 3 voice).
void OnWaveOutEnd(int type);
// Retries a pending device reset (at most kDeviceResetTries times); true when the device is fine.
bool RetryDeviceReset();
// Forgets the pending reset and the last POSITION written (part of ResetWindowState).
void ResetWindowHandlerState();
