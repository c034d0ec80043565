// The sound device and its mixer of secondary buffers.
//
// One output device: 44,100 Hz, signed 16-bit, stereo. Game code creates secondary buffers
// (SoundBuffer) in any PCM format and writes into them between Lock and Unlock; the mixer plays
// every playing buffer into the device, converting its rate by linear interpolation between
// neighbouring frames (a mono buffer reaches both output channels at unit gain).
//
// The buffer model:
//  - Contents stay as written; a new buffer holds silence (0x80 for 8-bit, 0 for 16-bit).
//  - Play starts at the current position, once or looping; Stop keeps the position; a buffer
//    played once that reaches its end stops and its position goes back to 0.
//  - The play cursor is the next byte the mixer reads; the write cursor lies one mixing period
//    ahead of it (modulo the size): bytes between the two may already be in the device.
//  - Notification positions (set while stopped) signal auto-reset events when the play cursor
//    reaches them. The position where Play starts counts as reached at once; an offset equal to
//    the buffer size is its end (reached on wrapping, or when a one-shot ends). kNotifyStop
//    signals whenever a playing buffer stops (Stop, or the end of a one-shot). Events are
//    signalled by the mixer after it has released its lock, so it never blocks on them.
//  - Volume in hundredths of a decibel, -10000..0: gain 10^(v/2000); -10000 is silence.
//
// Every method is safe from any thread. The bytes themselves are not guarded: as with any
// double-buffered stream, callers write only the part the play cursor is not in.
//
// Headless backend: a null device driven by the virtual clock (frames due = ms x 44.1). Before
// the clock moves, the mixer plays every whole period that has come due and lets the sound
// workers settle after each period, so a test sees the same bytes on every run. The mixed
// output can be captured.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace plat {

class Event;

constexpr uint32_t kDeviceRate = 44100;
constexpr uint32_t kDeviceChannels = 2;
constexpr uint32_t kMixPeriodFrames = 1024;  // one mixing period of the device

// A PCM format of a buffer: 1 or 2 channels, 8 or 16 bits, 100..200,000 Hz.
struct PcmFormat {
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint16_t channels = 2;
  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * (bits / 8u); }
  bool Valid() const;
  bool operator==(const PcmFormat&) const = default;
};

// What the device reports; the start-up decides from it whether the device is usable.
constexpr uint32_t kCapsPrimaryMono = 0x0001;
constexpr uint32_t kCapsPrimaryStereo = 0x0002;
constexpr uint32_t kCapsPrimary8Bit = 0x0004;
constexpr uint32_t kCapsPrimary16Bit = 0x0008;
constexpr uint32_t kCapsContinuousRate = 0x0010;
constexpr uint32_t kCapsSecondaryMono = 0x0100;
constexpr uint32_t kCapsSecondaryStereo = 0x0200;
constexpr uint32_t kCapsSecondary8Bit = 0x0400;
constexpr uint32_t kCapsSecondary16Bit = 0x0800;
constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 200000;

struct AudioCaps {
  uint32_t flags = 0;
  uint32_t min_secondary_rate = 0;
  uint32_t max_secondary_rate = 0;
  uint32_t max_hw_mixing_buffers = 0;  // every buffer is mixed in software
};

// Opens the device of the current backend (sdl: the default output; headless: the null device).
// False when there is none. Calling it again while open returns true.
bool OpenAudio();
void CloseAudio();  // mixing stops; buffers keep their state and go on after a new OpenAudio
bool AudioIsOpen();
AudioCaps GetAudioCaps();
// The primary buffer's format: checked and kept (the device itself always runs at 44.1 kHz,
// 16-bit stereo and converts). False for an invalid format.
bool SetPrimaryFormat(const PcmFormat& format);
PcmFormat GetPrimaryFormat();

constexpr uint32_t kNotifyStop = 0xFFFFFFFF;
struct NotifyPosition {
  uint32_t offset = 0;  // byte offset, 0..size, or kNotifyStop
  std::shared_ptr<Event> event;
};

constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

class SoundBuffer {
 public:
  // Null for an invalid format or a size that is 0, above kMaxBufferBytes or not a whole
  // number of frames.
  static std::shared_ptr<SoundBuffer> Create(const PcmFormat& format, uint32_t bytes);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  const PcmFormat& Format() const { return format_; }
  uint32_t Size() const { return size_; }
  uint8_t SilenceByte() const { return format_.bits == 8 ? 0x80 : 0x00; }

  // Region of bytes from offset (wrapping past the end into the start): p1/n1 up to the end,
  // p2/n2 the wrapped rest (null/0 when it does not wrap). False for offset >= size, bytes 0
  // or bytes > size.
  bool Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2, uint32_t* n2);
  bool Unlock(uint8_t* p1, uint32_t n1, uint8_t* p2, uint32_t n2);

  bool Play(bool looping);
  void Stop();
  bool IsPlaying() const;
  bool IsLooping() const;
  // Offset rounded down to a whole frame; false when offset >= size.
  bool SetCurrentPosition(uint32_t offset);
  void GetCurrentPosition(uint32_t* play, uint32_t* write) const;

  bool SetVolume(int32_t centibels);  // false outside -10000..0 (volume unchanged)
  int32_t GetVolume() const;

  // Replaces the notification list. False while playing, or for an offset above the size (that
  // is not kNotifyStop) or a null event.
  bool SetNotificationPositions(std::span<const NotifyPosition> positions);

 private:
  SoundBuffer(const PcmFormat& format, uint32_t bytes);
  friend struct MixerAccess;

  const PcmFormat format_;
  const uint32_t size_;
  const uint32_t frames_;
  const uint32_t block_;
  std::unique_ptr<uint8_t[]> data_;
  // Guarded by the mixer's lock.
  bool playing_ = false;
  bool looping_ = false;
  uint64_t phase_ = 0;  // 32.32 frames
  uint64_t step_ = 0;   // 32.32 source frames per device frame
  int32_t volume_ = 0;
  int32_t gain_q16_ = 65536;
  std::vector<NotifyPosition> notify_;
};

// Plays every playing buffer into out (frames stereo frames, interleaved L R) and signals what
// came due. The backends call it; benchmarks and mixer tests may call it directly.
void MixAudio(int16_t* out, uint32_t frames);
// Number of buffers playing now.
int PlayingBufferCount();

// ---- Headless: sound workers and the null device ----

// A sound worker declares the events it is about to wait on, for the duration of its wait
// (construct just before the wait, destroy right after). When the mixer signals one of them,
// WaitAudioIdle waits until that worker has woken and reached its next wait, so every refill
// lands before the next period is mixed. Harmless (and cheap) with the sdl backend.
class AudioWaitScope {
 public:
  AudioWaitScope(std::initializer_list<Event*> events);
  ~AudioWaitScope();
  AudioWaitScope(const AudioWaitScope&) = delete;
  AudioWaitScope& operator=(const AudioWaitScope&) = delete;

 private:
  std::vector<Event*> events_;
  bool woken_ = false;
  friend struct AudioWaitRegistry;
};

// Window thread: returns when every sound worker woken by the mixer has reached its next wait
// and no worker thread is busy outside the layer's waits (bounded by the headless busy grace).
// Returns false when it gave up waiting.
bool WaitAudioIdle();

// Headless: mixes every whole period due at the current virtual time (letting workers settle
// after each); the idle barrier calls it before the clock moves. Tests may call it.
void PumpNullAudio();
// Capture of the null device's output from now on: interleaved stereo samples of every period
// mixed while any buffer played (stretches where nothing played are left out).
void StartAudioCapture();
std::vector<int16_t> TakeAudioCapture();  // returns what was captured and clears it
void StopAudioCapture();

// ---- Idle ----
// While nothing plays, the sdl device's stream is closed after a short grace, so no thread
// mixes silence; the next Play opens it again before it returns (nothing of the sound is lost:
// the mixer starts it where it stands). AudioIsOpen stays true throughout.
constexpr uint32_t kAudioIdleGraceMs = 1000;
bool AudioStreamSuspended();
// Test hook: the grace before the stream closes (kAudioIdleGraceMs by default).
void SetAudioIdleGrace(uint32_t ms);

// Backend entry points (audio_sdl.cpp, audio_null.cpp). The sdl stream closes and opens again
// for the idle rule (false when it cannot be opened).
bool OpenSdlAudio();
void CloseSdlAudio();
void SuspendSdlAudio();
bool ResumeSdlAudio();
bool OpenNullAudio();
void CloseNullAudio();
// Mixer -> device: playback began while nothing played (any true, from Play), or the last
// playing buffer stopped (any false; also from the mixing thread, so it never blocks).
void AudioPlayingChanged(bool any);
// The null device's side of it: playback started while nothing played (device time catches up).
void NoteAudioResumed();

}  // namespace plat
