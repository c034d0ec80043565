// The graphics device of the game and its globals: the device is made with the presenter the
// machine and the EFFECT option call for, falling back to the software renderer and then to the
// reference presenter, and a device that cannot be made at all ends the program with a message
// box and a failure exit code.
//
// Device kinds: g_DeviceFlag 1 is the normal device (the GPU renderer, or SDL's software renderer
// when EFFECT is 0), 2 the reference presenter: chosen from the start on a machine without a GPU
// to present with, or as the last attempt.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/gpu.h"

extern plat::GpuDevice* g_Device;      // every draw goes here; null while none exists
extern int32_t g_DeviceFlag;           // 1 normal, 2 fallback
extern uint32_t g_TexUsage;            // usage of every texture: 0x200 once a device exists
extern uint32_t g_LockFlags;           // kept for the option's sake; textures keep contents
extern int32_t g_OutputWidth, g_OutputHeight;  // the size the device presents to
extern int32_t g_PresentParity;        // full-screen present parity
extern int32_t g_StretchDraw;          // full screen scales the game area to fit (else 1:1)

constexpr uint32_t kTexUsageDynamic = 0x200;
constexpr uint32_t kLockNoDirtyUpdate = 0x8000;
constexpr int kOptionLineEffect = 19;

// Exit code of a fatal device failure.
constexpr int kGfxFatalExitCode = 3;

// Makes the device of the game size. The kind: accelerated when the machine has a GPU to present
// with (the software renderer when EFFECT is 0), else the reference presenter with flag 2; with
// checkCaps, a kind that cannot stream frames ends the program (FatalNoDynamicTextures). Then
// three attempts: that presenter, the same kind in software (the software renderer; the reference
// presenter again without a GPU), and the reference presenter with flag 2. A success at the second
// or third attempt writes EFFECT=0. With every attempt failed: the failure box and exit
// (FatalDeviceFailure).
std::unique_ptr<plat::GpuDevice> CreateGameDevice(int32_t width, int32_t height,
                                                  bool checkCaps = true);

// The fatal boxes: missing dynamic textures (owned by the window, the game's title as caption)
// and a failed creation (no caption). Both end the process with kGfxFatalExitCode.
[[noreturn]] void FatalNoDynamicTextures();
[[noreturn]] void FatalDeviceFailure();
