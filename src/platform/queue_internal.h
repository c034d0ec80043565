// Layer-internal parts of the window queue shared by queue.cpp, thread_queue.cpp and the
// headless backend (not for game code).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/backend.h"
#include "platform/message.h"

namespace plat {
class Event;
}

namespace plat::detail {

// Posts msg as given (msg.time is kept). on_take runs on the window thread when the message is
// retrieved with removal, just before the caller sees it.
void PostWithAction(const Message& msg, std::function<void()> on_take);
// The same for input that arrived at msg.time but is turned into a message later (the headless
// script): it goes before every queued message with a later time.
void PostArrived(const Message& msg, std::function<void()> on_take);
// Earliest due time of an armed timer, kNoDeadline when none.
uint64_t NextTimerDue();
// Window thread: lets the backend turn pending input into messages (native pump without
// blocking, or the due scripted events).
void PullInput();
// Something other than a timer would be delivered now (posted, quit, paint).
bool HasNonTimerPending();
void ClearWindowQueue();
void ClearWindowProcs();
void ClearThreadQueues();
// The window queue's lock and condition (notified on every post).
std::mutex& WindowQueueMutex();
std::condition_variable& WindowQueueCv();
NativePump CurrentNativePump();
NativeWake CurrentNativeWake();
// Window thread: waits for one of the events (index), a deliverable window message (count) or
// the deadline (-1). In virtual mode it moves the clock; *starved is set when there was nothing
// at all to wait for (the wait then returns -1 at once).
int WindowWait(Event* const* events, int count, uint64_t deadline, bool* starved);
// Drops the thread queue of an ending thread.
void DropThreadQueue(uint32_t thread_id);
// After the first termination signal, posts msg::kEndSession to the main window, once in all
// (system_signals.cpp; the window thread's reads and the signal thread call it).
void DeliverQuitSignal();

}  // namespace plat::detail
