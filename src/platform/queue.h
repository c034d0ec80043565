// The message queue of the window thread, the one wait timer mechanism, and the thread queues of
// the sound workers.
//
// Semantics the game relies on:
//  - PostMessage is safe from any thread; messages posted by one thread keep their order.
//  - GetMessage blocks until a message is there; it returns false for the quit message.
//  - Timer messages are generated at retrieval, only when nothing else is pending (lowest
//    priority), coalesced (never two pending for one timer), never stale after KillTimer or a
//    re-arm; the first tick comes one interval after arming.
//  - A paint message is generated at retrieval after InvalidateWindow when nothing else but
//    timers is pending (paint before timers), and only once until the next invalidation.
//  - Input from the backend (SDL events, or the headless input script) is turned into messages
//    when the queue is read (GetMessage, PeekMessage), in arrival order.
//  - Handlers may pump (nested dispatch): everything is re-entrant on the window thread.
//  - Order of retrieval: posted and input messages in arrival order, then the quit message, then
//    paint, then the oldest due timer. Input of the headless script keeps its arrival time: it goes
//    before messages posted later even when it is read after them.
//  - GetMessage, PeekMessage and timers belong to the window thread (backend.h); other threads only
//    post. In headless mode a GetMessage with nothing to wait for at all ends as a quit with exit
//    code -1 (headless/headless.h).
//  - A timer interval of 0 counts as 1 ms. A timer tick carries the time it was generated at; the
//    next tick is one interval after the tick was taken (never a burst of missed ticks).
#pragma once
#include <cstdint>

#include "platform/message.h"

namespace plat {

class Event;

void SetWindowProc(WindowHandle window, WindowProc proc);
WindowProc GetWindowProc(WindowHandle window);

bool PostMessage(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam);
void PostQuitMessage(int exit_code);
// Blocks for the next message; false when it is the quit message (out->wparam = exit code).
bool GetMessage(Message* out);
// first = last = 0 means any message. remove = false leaves it in the queue.
bool PeekMessage(Message* out, uint32_t first, uint32_t last, bool remove);
// Calls the window procedure of msg.window (DefaultWindowProc when none is set).
intptr_t DispatchMessage(const Message& msg);
// Calls the window procedure directly (no queueing), as a sent message.
intptr_t SendMessage(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam);
// The time of the message last retrieved by GetMessage/PeekMessage(remove).
uint32_t GetMessageTime();

// Default handling: kSysCommand kScClose sends kClose; kClose destroys the window: its timers are
// killed, it is validated, kDestroy is sent to its procedure and then the destroy hook runs;
// kPaint validates; everything else returns 0.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t id, uintptr_t wparam, intptr_t lparam);
// Installed by the window code: releases the native window after kDestroy was handled. It must
// not send kDestroy again. nullptr removes it.
using DestroyHook = void (*)(WindowHandle window);
void SetDestroyHook(DestroyHook hook);

// Arms (or re-arms, resetting the phase) the timer; replaces any pending tick of it.
bool SetTimer(WindowHandle window, uintptr_t timer_id, uint32_t interval_ms);
bool KillTimer(WindowHandle window, uintptr_t timer_id);

void InvalidateWindow(WindowHandle window);
void ValidateWindow(WindowHandle window);

// Thread queues (one per thread that uses them, made on first use). Posting to the window thread's
// id posts to the window queue (window 0); PeekThreadMessage on the window thread reads the window
// queue. Posting to an id that no live thread has fails.
bool PostThreadMessage(uint32_t thread_id, uint32_t id, uintptr_t wparam, intptr_t lparam);
bool PeekThreadMessage(Message* out, bool remove);  // the calling thread's own queue

// Waits until one of the events is signalled (consuming it) or a message is in the calling
// thread's own queue, for at most timeout_ms (Event::kInfinite: no limit; clock time).
// Returns the index of the event, count when a thread message is there, or -1 on time-out.
// Events are tested in index order, before the queue. On the window thread "a message" is anything
// the window queue would deliver now (posted, input, quit, paint, a due timer).
constexpr int kWaitTimeout = -1;
int WaitForEventsOrMessage(Event* const* events, int count, uint32_t timeout_ms);

// True when the window queue would deliver a message now (no removal, nothing dispatched).
bool HasPendingMessage();

// Empties every queue, timer and paint state (tests, and re-initialisation).
void ResetQueues();

}  // namespace plat
