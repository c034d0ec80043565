// Which backend the platform layer runs on, its start and end, and the hooks a backend installs.
//
//   Sdl:      a real window and devices; the clock is real (milliseconds since process start).
//   Headless: no display; the clock is virtual (clock.h) and input comes from a script
//             (headless/headless.h). Every test runs on it.
//
// The thread that calls InitPlatform is the window thread: the one thread that reads the
// window queue, dispatches window messages and, in headless mode, moves the virtual clock.
#pragma once
#include <cstdint>

namespace plat {

enum class Backend { Sdl, Headless };

// Selects the backend and the clock mode, makes the calling thread the window thread and
// empties the queues. Calling it again switches the backend (tests).
void InitPlatform(Backend backend);
Backend CurrentBackend();
// Runs the shutdown hooks (last added first) and empties the queues.
void ShutdownPlatform();
bool PlatformInitialised();

// The window thread (CurrentThreadId of the InitPlatform caller; 0 before InitPlatform).
uint32_t WindowThreadId();
bool OnWindowThread();

// Native event pump of the sdl backend. The queue calls it on the window thread whenever the
// window queue is read (GetMessage, PeekMessage, WaitForEventsOrMessage): it turns the pending
// native events into PostMessage calls (and key/cursor state, input.h) and may block up to
// max_wait_ms for the first one (0: do not block). nullptr removes it.
using NativePump = void (*)(uint32_t max_wait_ms);
void SetNativePump(NativePump pump);
// Optional: called (from any thread) when a message is posted to the window queue from a thread
// other than the window thread, so a pump blocked in the native wait wakes up (e.g. by pushing a
// native user event). Without it the queue never asks the pump to block longer than 10 ms.
using NativeWake = void (*)();
void SetNativeWake(NativeWake wake);

// Functions run by ShutdownPlatform, last added first (e.g. the sdl backend's SDL_Quit).
using ShutdownHook = void (*)();
void AddShutdownHook(ShutdownHook hook);

}  // namespace plat
