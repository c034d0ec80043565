// The two locks of the sound buffers.
//
// g_BufferLocked: the lock flag held around every Lock ... Unlock of a channel's or the voice
// player's buffer. Taking it is one atomic test-and-set; a waiter sleeps 1 ms and pumps messages
// between tries (the window thread its window messages, a worker its own queue). Nobody pumps
// while holding it.
//
// SoundLock(): guards the buffer handles themselves. Every replacement of a channel's or the
// voice player's buffer, and every copy of the handle a thread is about to use, happens under it;
// the copy keeps the buffer alive after the lock is released. Recursive; never held across a wait,
// a pump or a join.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/sync.h"

extern plat::LockFlag g_BufferLocked;

std::recursive_mutex& SoundLock();

// Takes g_BufferLocked, calling pump between tries (after each 1 ms sleep).
void TakeBufferLock(const std::function<void()>& pump);
// The same for at most max_ms of clock time; false (the flag not taken) when it stayed held.
bool TakeBufferLockWithin(uint32_t max_ms, const std::function<void()>& pump);
void ReleaseBufferLock();
