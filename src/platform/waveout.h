// A waveOut-style output on the mixer: a FIFO of caller-owned buffers, played in order, each
// handed back through a done callback after its samples have played.
//
// The device plays into one looping secondary buffer of the mixer (audio.h), a ring that its own
// callback thread refills from the FIFO; the mixer converts the rate and 8-bit samples. MS-ADPCM
// data is decoded to 16-bit PCM as the buffers are written (whole blocks; a part block waits for
// the next buffer).
//
// The contract the players rely on:
//  - Write queues a prepared buffer; buffers play back to back in the order written, without a
//    gap as long as what is queued before reaches past one mixing period from the play cursor
//    (a buffer written after the device ran dry starts one period ahead). A buffer of length 0
//    completes as soon as every buffer before it has.
//  - kWomDone comes once per buffer, after its last byte has been mixed, on the device's callback
//    thread, with kWaveHdrDone set and kWaveHdrInQueue cleared. The callback may Write the next
//    buffer; it must not Reset or Close the device.
//  - Reset stops playback at once, marks every queued buffer done and delivers their callbacks
//    (on the calling thread) before it returns.
//  - Volume: low word left, high word right, 0..0xFFFF linear; the louder side sets the gain.
//  - Close (the destructor) resets and then waits for a callback in flight to return.
//
// Headless: the ring plays on the null device on the virtual clock; the callback thread is a
// sound worker that the mixer's idle barrier waits for, so every run is identical.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/adpcm.h"
#include "platform/audio.h"
#include "platform/sync.h"
#include "platform/wav.h"

namespace plat {

constexpr uint32_t kWomOpen = 0x3BB;
constexpr uint32_t kWomClose = 0x3BC;
constexpr uint32_t kWomDone = 0x3BD;

constexpr uint32_t kWaveHdrDone = 0x01;
constexpr uint32_t kWaveHdrPrepared = 0x02;
constexpr uint32_t kWaveHdrInQueue = 0x10;

struct WaveHeader {
  uint8_t* data = nullptr;
  uint32_t length = 0;  // bytes of data to play
  uint32_t flags = 0;
  uintptr_t user = 0;
};

class WaveOutDevice;
using WaveOutCallback = void (*)(WaveOutDevice* device, uint32_t msg, uintptr_t instance, WaveHeader* header);

class WaveOutDevice {
 public:
  // Opens the device for data in format: PCM (8 or 16 bits, 1 or 2 channels, any rate of the
  // mixer) or MS-ADPCM. Opens the sound device when it is not open yet. Null when the format is
  // not playable or there is no sound device.
  static std::unique_ptr<WaveOutDevice> Open(const WavFormat& format, WaveOutCallback callback, uintptr_t instance);
  ~WaveOutDevice();
  WaveOutDevice(const WaveOutDevice&) = delete;
  WaveOutDevice& operator=(const WaveOutDevice&) = delete;

  bool Prepare(WaveHeader* header);    // sets kWaveHdrPrepared
  bool Unprepare(WaveHeader* header);  // false while the buffer is queued
  // False for a null, unprepared or already queued buffer.
  bool Write(WaveHeader* header);
  void Reset();
  // The buffer is queued and not done yet (read under the device's lock).
  bool InQueue(const WaveHeader* header) const;
  bool SetVolume(uint32_t volume);
  uint32_t GetVolume() const;

  // The format the ring plays (ADPCM sources: their 16-bit PCM).
  const PcmFormat& RingFormat() const { return ring_format_; }

 private:
  struct Entry {
    WaveHeader* header = nullptr;
    std::vector<uint8_t> decoded;  // ADPCM: the PCM of this buffer
    uint32_t written = 0;          // bytes of it in the ring
    uint64_t end = 0;              // ring stream position after its last byte (once written)
    bool placed = false;
  };

  WaveOutDevice() = default;
  bool Start(const WavFormat& format);
  void Run();
  // Under mutex_: advances the play count, writes the ring, moves finished entries to done.
  void ServiceLocked(std::vector<WaveHeader*>* done);
  void WriteRing(uint64_t pos, const uint8_t* src, uint32_t n);
  void Deliver(const std::vector<WaveHeader*>& done);
  const uint8_t* EntryData(const Entry& e) const;
  uint32_t EntryLength(const Entry& e) const;

  WaveOutCallback callback_ = nullptr;
  uintptr_t instance_ = 0;
  bool adpcm_ = false;
  MsAdpcmDecoder decoder_;
  std::vector<uint8_t> carry_;  // ADPCM bytes of a part block

  PcmFormat ring_format_;
  std::shared_ptr<SoundBuffer> ring_;
  uint32_t ring_size_ = 0;
  uint32_t margin_ = 0;  // bytes of one segment of the ring (the callback thread wakes at each)
  static constexpr int kSegments = 4;
  std::shared_ptr<Event> marks_[kSegments];
  Event kick_;
  Thread thread_;

  mutable std::mutex mutex_;  // everything below, and the ring's bytes
  std::deque<Entry> queue_;
  bool quit_ = false;
  bool running_ = false;      // the ring buffer plays
  uint32_t last_cursor_ = 0;
  uint64_t played_ = 0;       // ring stream bytes the mixer has read
  uint64_t data_end_ = 0;     // stream position after the last data byte written
  uint64_t written_end_ = 0;  // stream position up to which the ring was (re)written
  uint32_t volume_ = 0xFFFFFFFF;

  std::recursive_mutex callback_mutex_;  // one callback at a time
};

}  // namespace plat
