// The mixer: secondary buffers, their cursors and notifications, and the mix into the device.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio.h"
#include "platform/sync.h"

namespace plat {

// Signals an event from the mixer and tells the worker waiting on it (audio_idle.cpp).
void SignalAudioEvent(Event* event);

namespace {

// AudioPlayingChanged takes locks of its own, and the device mutex comes before this one, so
// callers release this lock before they report a change.
std::mutex g_mix_mutex;                  // guards the buffer list and every buffer's play state
// Plain pointers that own nothing: Create adds a buffer and its destructor takes it out under the
// lock, so the mixer does not meet a freed one.
std::vector<SoundBuffer*> g_buffers;     // every live buffer
// Must match the number of set playing_ flags. Its steps from 0 to 1 and back to 0 are what the
// idle rule is told about.
int g_playing = 0;                       // buffers playing now

// Turns hundredths of a decibel into a 16.16 factor: 0 gives 65536 and -600 gives 32846, about
// half amplitude.
int32_t GainQ16(int32_t centibels) {
  if (centibels <= -10000) return 0;
  return static_cast<int32_t>(std::lround(std::pow(10.0, centibels / 2000.0) * 65536.0));
}

// The first byte offset o' = o + k x size (k >= 0) with a < o' <= b, or none.
bool Crossed(uint64_t a, uint64_t b, uint32_t offset, uint32_t size) {
  // The modulo turns an offset equal to the size into 0, so the end of one pass and the start of
  // the next are the same point.
  const uint64_t o = offset % size;
  // With size 1000, a = 900, b = 1100 and offset 50, first starts as 50, moves on to 1050 and
  // counts as crossed.
  uint64_t first = a - (a % size) + o;
  if (first <= a) first += size;
  return first <= b;
}

constexpr size_t kChunkFrames = 256;

}  // namespace

// Events due to fire, kept alive until signalled outside the lock.
using Fired = std::vector<std::shared_ptr<Event>>;

namespace {

}  // namespace

bool PcmFormat::Valid() const {
  return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate >= kMinBufferRate &&
         rate <= kMaxBufferRate;
}

// Gives the mixer's free functions access to a buffer's private state. Callers hold g_mix_mutex.
struct MixerAccess {
  static bool Playing(const SoundBuffer& b) { return b.playing_; }
  // Mixes n device frames of b into acc (stereo int32), adding the events due to fire.
  static void MixInto(SoundBuffer& b, int32_t* acc, size_t n, Fired& fire);
  // The start of the range is left out because it was already reached, by the previous chunk or by
  // Play, and would otherwise fire twice.
  static void FireCrossed(SoundBuffer& b, uint64_t from, uint64_t to, Fired& fire) {
    for (const auto& p : b.notify_) {
      if (p.offset != kNotifyStop && Crossed(from, to, p.offset, b.size_)) fire.push_back(p.event);
    }
  }
  // Only collects the events; the copied shared_ptr keeps each one alive until it is signalled
  // after the lock is released.
  static void FireStop(SoundBuffer& b, Fired& fire) {
    for (const auto& p : b.notify_) {
      if (p.offset == kNotifyStop) fire.push_back(p.event);
    }
  }
};

namespace {

inline int32_t SampleAt(const uint8_t* data, uint32_t frame, uint32_t channel, uint16_t bits,
                        uint16_t channels) {
  // 8-bit samples are unsigned around 128, so 0x80 becomes 0, 0x00 becomes -32768 and 0xFF becomes
  // 32512.
  if (bits == 8) return (static_cast<int32_t>(data[frame * channels + channel]) - 128) << 8;
  int16_t s;
  std::memcpy(&s, data + (static_cast<size_t>(frame) * channels + channel) * 2, 2);
  return s;
}

void Signal(const Fired& fire) {
  for (const auto& e : fire) SignalAudioEvent(e.get());
}

}  // namespace

void MixerAccess::MixInto(SoundBuffer& b, int32_t* acc, size_t n, Fired& fire) {
  const uint32_t frames = b.frames_;
  const uint16_t bits = b.format_.bits;
  const uint16_t ch = b.format_.channels;
  const int32_t g = b.gain_q16_;
  const uint8_t* data = b.data_.get();
  // Taken before the loop moves phase_, as the lower bound for the notifications of this chunk.
  const uint64_t start_byte = (b.phase_ >> 32) * b.block_;
  uint64_t wraps = 0;
  bool ended = false;
  // At 44,100 Hz the step is one whole frame and the fraction of phase_ stays 0, so interpolation
  // can be skipped.
  const bool exact = b.step_ == (uint64_t{1} << 32);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t f = static_cast<uint32_t>(b.phase_ >> 32);
    int32_t l, r;
    if (exact) {
      l = SampleAt(data, f, 0, bits, ch);
      r = ch == 2 ? SampleAt(data, f, 1, bits, ch) : l;
    } else {
      // Linear interpolation towards the next frame (the first one again when looping; the
      // last frame holds at the end of a one-shot).
      uint32_t f2 = f + 1;
      if (f2 >= frames) f2 = b.looping_ ? 0 : f;
      // Only 15 bits of the fraction are kept: the largest difference, 65535, times 32767 still
      // fits in int32. Halfway between 100 and 300, frac is 16384 and the result is 200.
      const int32_t frac = static_cast<int32_t>((b.phase_ >> 17) & 0x7FFF);
      const int32_t l0 = SampleAt(data, f, 0, bits, ch), l1 = SampleAt(data, f2, 0, bits, ch);
      l = l0 + (((l1 - l0) * frac) >> 15);
      if (ch == 2) {
        const int32_t r0 = SampleAt(data, f, 1, bits, ch), r1 = SampleAt(data, f2, 1, bits, ch);
        r = r0 + (((r1 - r0) * frac) >> 15);
      } else {
        r = l;
      }
    }
    // A 16-bit sample times a gain of at most 65536 fits in int32. Buffers add up here unclamped,
    // so loud ones can cancel out before the final clamp.
    acc[2 * i] += (l * g) >> 16;
    acc[2 * i + 1] += (r * g) >> 16;
    b.phase_ += b.step_;
    if ((b.phase_ >> 32) >= frames) {
      if (b.looping_) {
        b.phase_ -= static_cast<uint64_t>(frames) << 32;
        ++wraps;
      } else {
        ended = true;
        // The rest of the chunk gets nothing from this buffer, so acc keeps what other buffers
        // added.
        break;
      }
    }
  }
  if (ended) {
    // The range runs to size_ itself, so positions in the final stretch and at the very end fire
    // before the stop events.
    FireCrossed(b, start_byte, b.size_, fire);
    b.playing_ = false;
    b.phase_ = 0;
    --g_playing;
    FireStop(b, fire);
    return;
  }
  // Counts on past the end instead of wrapping. For 1000 frames of 4 bytes, going from frame 900
  // through one wrap to frame 156 gives the range 3600 to 4624.
  const uint64_t end_byte = (wraps * frames + (b.phase_ >> 32)) * b.block_;
  // A low-rate buffer may not reach a new frame within one chunk, and then nothing is due.
  if (end_byte > start_byte) FireCrossed(b, start_byte, end_byte, fire);
}

void MixAudio(int16_t* out, uint32_t frames) {
  Fired fire;
  int32_t acc[kChunkFrames * 2];
  bool ended_all = false;
  {
    std::lock_guard<std::mutex> lock(g_mix_mutex);
    const bool was_playing = g_playing > 0;
    uint32_t done = 0;
    while (done < frames) {
      const size_t n = std::min<size_t>(kChunkFrames, frames - done);
      // Cleared for each chunk, so the output is silence when no buffer plays.
      std::memset(acc, 0, n * 2 * sizeof(int32_t));
      if (g_playing > 0) {
        for (SoundBuffer* b : g_buffers) {
          if (MixerAccess::Playing(*b)) MixerAccess::MixInto(*b, acc, n, fire);
        }
      }
      for (size_t i = 0; i < n * 2; ++i) {
        out[done * 2 + i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
      }
      done += static_cast<uint32_t>(n);
    }
    ended_all = was_playing && g_playing == 0;
  }
  // Reported before the events are signalled: a worker woken by one of them may call Play at once,
  // and this idle report must not land after that Play's own report.
  if (ended_all) AudioPlayingChanged(false);
  Signal(fire);
}

int PlayingBufferCount() {
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  return g_playing;
}

SoundBuffer::SoundBuffer(const PcmFormat& format, uint32_t bytes)
    : format_(format),
      size_(bytes),
      frames_(bytes / format.BlockAlign()),
      block_(format.BlockAlign()),
      data_(new uint8_t[bytes]) {
  std::memset(data_.get(), SilenceByte(), bytes);
  // Source frames per device frame in 32.32, rounded down: 22,050 Hz gives 0x80000000, half a
  // frame.
  step_ = (static_cast<uint64_t>(format.rate) << 32) / kDeviceRate;
}

std::shared_ptr<SoundBuffer> SoundBuffer::Create(const PcmFormat& format, uint32_t bytes) {
  // Valid comes first because it ensures a frame of 1, 2 or 4 bytes, so the remainder never
  // divides by zero.
  if (!format.Valid() || bytes == 0 || bytes > kMaxBufferBytes || bytes % format.BlockAlign() != 0) {
    return nullptr;
  }
  std::shared_ptr<SoundBuffer> b(new SoundBuffer(format, bytes));
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  g_buffers.push_back(b.get());
  return b;
}

SoundBuffer::~SoundBuffer() {
  bool ended_all = false;
  {
    std::lock_guard<std::mutex> lock(g_mix_mutex);
    // Destroying a playing buffer counts as a stop for the idle rule, but its kNotifyStop events
    // are not signalled.
    if (playing_) ended_all = --g_playing == 0;
    g_buffers.erase(std::remove(g_buffers.begin(), g_buffers.end(), this), g_buffers.end());
  }
  if (ended_all) AudioPlayingChanged(false);
}

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, uint8_t** p1, uint32_t* n1, uint8_t** p2,
                       uint32_t* n2) {
  if (offset >= size_ || bytes == 0 || bytes > size_ || !p1 || !n1) return false;
  // With size 1000, offset 900 and 300 bytes, the first part is 100 bytes and the wrapped part
  // 200.
  const uint32_t first = std::min(bytes, size_ - offset);
  *p1 = data_.get() + offset;
  *n1 = first;
  if (p2) *p2 = bytes > first ? data_.get() : nullptr;
  if (n2) *n2 = bytes - first;
  // A region that wraps fails when the caller passed no p2, although p1 and n1 are already filled
  // in.
  return p2 || bytes == first;
}

// Lock holds nothing, so there is nothing to release; this only checks that both parts lie inside
// the buffer.
bool SoundBuffer::Unlock(uint8_t* p1, uint32_t n1, uint8_t* p2, uint32_t n2) {
  const uint8_t* lo = data_.get();
  const auto inside = [&](const uint8_t* p, uint32_t n) {
    // n is checked against size_ first so that size_ - n cannot wrap below zero.
    return !p ? n == 0 : p >= lo && n <= size_ && static_cast<size_t>(p - lo) <= size_ - n;
  };
  return inside(p1, n1) && inside(p2, n2);
}

bool SoundBuffer::Play(bool looping) {
  Fired fire;
  bool resumed = false;
  {
    std::lock_guard<std::mutex> lock(g_mix_mutex);
    looping_ = looping;
    // Play on a buffer that is already playing changes only the looping flag; position and
    // notifications are left alone.
    if (!playing_) {
      playing_ = true;
      resumed = g_playing == 0;
      ++g_playing;
      const uint64_t pos = (phase_ >> 32) * block_;
      for (const auto& p : notify_) {
        if (p.offset != kNotifyStop && p.offset < size_ && p.offset == pos) fire.push_back(p.event);
      }
    }
  }
  if (resumed) AudioPlayingChanged(true);
  Signal(fire);
  return true;
}

void SoundBuffer::Stop() {
  Fired fire;
  bool ended_all = false;
  {
    std::lock_guard<std::mutex> lock(g_mix_mutex);
    // Stopping a stopped buffer signals nothing.
    if (!playing_) return;
    playing_ = false;
    ended_all = --g_playing == 0;
    MixerAccess::FireStop(*this, fire);
  }
  if (ended_all) AudioPlayingChanged(false);
  Signal(fire);
}

bool SoundBuffer::IsPlaying() const {
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  return playing_;
}

bool SoundBuffer::IsLooping() const {
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  return playing_ && looping_;
}

bool SoundBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= size_) return false;
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  // Clears the fraction too: offset 7 with 4-byte frames becomes frame 1. Positions jumped over
  // are not signalled.
  phase_ = static_cast<uint64_t>(offset / block_) << 32;
  return true;
}

void SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  const uint32_t pos = static_cast<uint32_t>(phase_ >> 32) * block_;
  if (play) *play = pos;
  // At 22,050 Hz, 16-bit mono, one period is 512 frames, so write lies 1024 bytes ahead; when
  // stopped, both cursors are equal.
  if (write) {
    // One device period ahead, in this buffer's frames (rounded up).
    const uint64_t ahead =
        (static_cast<uint64_t>(kMixPeriodFrames) * format_.rate + kDeviceRate - 1) / kDeviceRate * block_;
    *write = playing_ ? static_cast<uint32_t>((pos + ahead) % size_) : pos;
  }
}

bool SoundBuffer::SetVolume(int32_t centibels) {
  if (centibels < -10000 || centibels > 0) return false;
  const int32_t g = GainQ16(centibels);
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  volume_ = centibels;
  gain_q16_ = g;
  return true;
}

int32_t SoundBuffer::GetVolume() const {
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  return volume_;
}

bool SoundBuffer::SetNotificationPositions(std::span<const NotifyPosition> positions) {
  // The whole list is checked before anything changes, so a refused call keeps the old one.
  for (const auto& p : positions) {
    if (!p.event || (p.offset != kNotifyStop && p.offset > size_)) return false;
  }
  std::lock_guard<std::mutex> lock(g_mix_mutex);
  if (playing_) return false;
  notify_.assign(positions.begin(), positions.end());
  return true;
}

}  // namespace plat
