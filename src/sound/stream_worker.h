// What a streaming channel and the voice player share: one sound buffer in two halves, refilled
// by a worker thread that wakes on the buffer's position notices, and the end message the worker
// posts once per play.
//
// The buffer handle is replaced only under SoundLock(); Buffer() hands out a copy that keeps the
// buffer alive. The worker's queue carries plat::msg::kStopWorker; the worker pumps it while it
// waits and notes the stop in m_stopMessage.
//
// Stopping waits for the worker for at most kWorkerStopWaitMs of clock time (virtual in headless
// mode). A worker that has not ended by then is reported on stderr and keeps running: its object
// keeps its source and must not be deleted while WorkerRunning() (the shell's release keeps it).
//
// Not used on its own: DirSnd and DirVSnd build on it and own the plays, the sources and Stop.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio.h"
#include "platform/message.h"
#include "platform/sync.h"
#include "sound/snd_device.h"

constexpr uint32_t kWorkerStopWaitMs = 3000;

class StreamWorker {
 public:
  StreamWorker(const StreamWorker&) = delete;
  StreamWorker& operator=(const StreamWorker&) = delete;

  // Takes g_BufferLocked: on the worker pumping its own queue, elsewhere the window messages.
  void WaitBufferLock();

  // For sound control: the buffer (kept alive by the returned handle; null when none).
  std::shared_ptr<plat::SoundBuffer> Buffer() const;
  bool HasBuffer() const { return Buffer() != nullptr; }
  bool WorkerRunning() const { return m_thread.Running(); }
  // The sound playing now goes on with plays plays left after the current one (255 endless).
  // Any thread; the worker takes its plays atomically, so the new count is never lost.
  void SetPlaysLeft(int32_t plays) { m_playsLeft.store(plays); }
  int32_t PlaysLeft() const { return m_playsLeft.load(); }
  // Posts the stop message (lparam) to the worker until it has ended, the window messages pumped
  // meanwhile, for at most kWorkerStopWaitMs; at once when an earlier call gave up on this worker.
  // True when no worker runs any more; otherwise the worker is reported on stderr (once).
  bool EndWorker(intptr_t lparam);

 protected:
  // format_silence: silence is the buffer format's (0x80 for 8-bit samples); otherwise 0.
  StreamWorker(SndDevice* device, plat::WindowHandle window, int channel, bool format_silence)
      : m_device(device), m_window(window), m_channel(channel), m_formatSilence(format_silence) {}
  ~StreamWorker() = default;

  // Notes the format and replaces the buffer with one of bytes bytes in the template's format;
  // none when make is false or the template fails. The old buffer is stopped. 1 when there is a
  // buffer.
  int ReplaceBuffer(int khz, int bytes, int channels, uint32_t size, bool make);
  // Drops the buffer handle, the last step of destruction.
  void DropBuffer();

  // The first part of Stop: silences the buffer, gives the device 51 ms to play the silence,
  // stops the buffer and ends the worker (EndWorker). False, having done nothing, for a nested
  // Stop or without a buffer; otherwise m_stopping is left set, for the caller to clear once its
  // source is closed (only when the worker has ended: WorkerRunning()).
  bool HaltWorker();

  // Fresh stop and position events, notified by buf: the position event at the start of each
  // half of half_bytes when halves, else once at length. False when buf refuses the notices.
  bool SetNotices(plat::SoundBuffer& buf, bool halves, uint32_t length, uint32_t half_bytes);
  // Starts the worker on body and notes its thread. False when it did not start.
  bool StartWorker(std::function<void()> body);

  // The worker's wait for a notice: 0 the buffer stopped, 1 a position notice, 2 a message in
  // its queue, plat::kWaitTimeout, or another value when the wait failed.
  int WaitForNotice(plat::Event* stop, plat::Event* pos, uint32_t timeout_ms);
  // A sound laid into memory whole: waits until the cursor reaches its length, stops the buffer.
  void StopAfter(plat::SoundBuffer& buf, uint32_t length);
  // A position notice while streaming: waits until the cursor is in the half that is due, then
  // refills the other half of half_bytes with fill_half, or with silence once the source has
  // ended; the notice after the silent half stops the buffer.
  void RefillHalf(plat::SoundBuffer& buf, uint32_t half_bytes, const std::function<void(uint8_t*)>& fill_half);

  // One line on stderr: what did not happen within kWorkerStopWaitMs.
  void Report(const char* what) const;

  uint8_t SilenceOf(const plat::SoundBuffer& buf) const { return m_formatSilence ? buf.SilenceByte() : 0; }
  uint8_t SilenceByte() const;
  void Silence(uint8_t* p, uint32_t n) const;

  // Takes one of the plays left (none of an endless count). False when none was left.
  bool TakePlay();
  // Takes the worker's queued messages; a stop message sets m_stopMessage.
  void PumpOwnQueue();
  // The end message of this play, unless a play is being set up or it went out already.
  void PostEnd();
  // Waits until the play cursor is in the half of half_bytes at half_offset. False when the
  // worker is told to stop or the buffer is not playing (any more).
  bool WaitCursorIn(uint32_t half_offset, uint32_t half_bytes);
  // Waits until the play cursor reaches length. False on a stop message or when the buffer is
  // not playing (any more).
  bool WaitCursorPast(uint32_t length);

  std::shared_ptr<plat::Event> m_stopEvent;
  std::shared_ptr<plat::Event> m_posEvent;
  plat::Thread m_thread;
  std::atomic<uint32_t> m_threadId{0};

  std::atomic<int32_t> m_playsLeft{0};  // plays still to start; 255 endless
  uint32_t m_streaming = 0;
  uint32_t m_half = 0;     // the half the next position notice refills: 1 the second, 0 the first
  int32_t m_endState = 0;  // -1 the source ended, 1 the last half is silent, 2 the buffer stopped
  std::shared_ptr<plat::SoundBuffer> m_buffer;  // replaced under SoundLock()
  std::atomic<uint32_t> m_endPosted{0};
  std::atomic<uint8_t> m_starting{0};        // Play sets up a play: no end message goes out
  std::atomic<bool> m_stopRequested{false};  // the worker does not restart or refill
  std::atomic<bool> m_stopMessage{false};    // the worker took the stop message from its queue
  bool m_stopping = false;                   // Stop runs (a nested Stop returns at once)
  bool m_givenUp = false;                    // EndWorker gave up on the running worker

  SndDevice* m_device = nullptr;
  plat::WindowHandle m_window = 0;
  int m_channel = 0;
  int m_khz = 44, m_bytes = 2, m_channels = 1;

 private:
  bool m_formatSilence = true;
};
