// The waveOut-style device: the FIFO of buffers, the ring it plays through and its callback thread.
//
// Positions are counted in bytes of one endless ring stream: played_ is what the mixer has read,
// data_end_ the end of the last data written, written_end_ how far the ring was (re)written. The
// ring never holds more than one lap ahead of played_, so a write never lands on bytes the mixer
// has yet to read; what lies between the play cursor and the write cursor may already be in the
// device, so data after a gap starts at the write cursor. Data queued while the data before it
// still reaches the write cursor follows it without a gap, however the callback thread and the
// writer interleave.
#include "platform/waveout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/queue.h"

namespace plat {

namespace {

int32_t LinearToCentibels(uint32_t volume) {
  const uint32_t loud = std::max(volume & 0xFFFFu, volume >> 16);
  if (loud == 0) return -10000;
  const double cb = 2000.0 * std::log10(static_cast<double>(loud) / 65535.0);
  return std::clamp(static_cast<int32_t>(std::lround(cb)), -10000, 0);
}

}  // namespace

std::unique_ptr<WaveOutDevice> WaveOutDevice::Open(const WavFormat& format, WaveOutCallback callback,
                                                   uintptr_t instance) {
  if (!OpenAudio()) return nullptr;
  std::unique_ptr<WaveOutDevice> d(new WaveOutDevice());
  d->callback_ = callback;
  d->instance_ = instance;
  if (!d->Start(format)) return nullptr;
  return d;
}

bool WaveOutDevice::Start(const WavFormat& format) {
  if (format.tag == kWaveTagMsAdpcm) {
    if (!decoder_.Init(format.channels, format.block_align, format.extension.data(), format.extension.size())) {
      return false;
    }
    adpcm_ = true;
    ring_format_ = PcmFormat{format.rate, 16, format.channels};
  } else if (format.tag == kWaveTagPcm || format.tag == kWaveTagExtensible) {
    ring_format_ = PcmFormat{format.rate, format.bits, format.channels};
  } else {
    return false;
  }
  if (!ring_format_.Valid()) return false;
  const uint32_t block = ring_format_.BlockAlign();
  // A segment outlasts one mixing period at any rate, so the write cursor stays inside it.
  const uint64_t period_frames = static_cast<uint64_t>(kMixPeriodFrames) * ring_format_.rate / kDeviceRate + 64;
  const uint32_t seg_frames = static_cast<uint32_t>(std::max<uint64_t>(2048, period_frames));
  margin_ = seg_frames * block;
  ring_size_ = margin_ * kSegments;
  ring_ = SoundBuffer::Create(ring_format_, ring_size_);
  if (!ring_) return false;
  NotifyPosition marks[kSegments];
  for (int i = 0; i < kSegments; ++i) {
    marks_[i] = std::make_shared<Event>();
    marks[i] = NotifyPosition{margin_ * static_cast<uint32_t>(i), marks_[i]};
  }
  if (!ring_->SetNotificationPositions(marks)) return false;
  written_end_ = ring_size_;  // a new buffer holds silence
  return thread_.Start([this] { Run(); });
}

WaveOutDevice::~WaveOutDevice() {
  if (ring_ == nullptr) return;
  Reset();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  kick_.Signal();
  thread_.Join(Event::kInfinite);
  ring_->Stop();
}

bool WaveOutDevice::Prepare(WaveHeader* header) {
  if (header == nullptr) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  header->flags |= kWaveHdrPrepared;
  return true;
}

bool WaveOutDevice::Unprepare(WaveHeader* header) {
  if (header == nullptr) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if ((header->flags & kWaveHdrInQueue) != 0) return false;
  header->flags &= ~kWaveHdrPrepared;
  return true;
}

bool WaveOutDevice::Write(WaveHeader* header) {
  if (header == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if ((header->flags & kWaveHdrPrepared) == 0 || (header->flags & kWaveHdrInQueue) != 0) return false;
    if (header->length > 0 && header->data == nullptr) return false;
    header->flags = (header->flags & ~kWaveHdrDone) | kWaveHdrInQueue;
    Entry e;
    e.header = header;
    if (adpcm_) {
      std::vector<uint8_t> src(carry_);
      src.insert(src.end(), header->data, header->data + header->length);
      e.decoded.resize(decoder_.DecodedSize(src.size()));
      size_t used = 0;
      const size_t out = decoder_.Convert(src.data(), src.size(), e.decoded.data(), e.decoded.size(), false, &used);
      e.decoded.resize(out);
      carry_.assign(src.begin() + static_cast<std::ptrdiff_t>(used), src.end());
    }
    queue_.push_back(std::move(e));
  }
  kick_.Signal();
  return true;
}

void WaveOutDevice::Reset() {
  std::lock_guard<std::recursive_mutex> cb(callback_mutex_);
  std::vector<WaveHeader*> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
      ring_->Stop();
      running_ = false;
      uint32_t play = 0, write = 0;
      ring_->GetCurrentPosition(&play, &write);
      played_ += (play + ring_size_ - last_cursor_) % ring_size_;
      last_cursor_ = play;
    }
    for (Entry& e : queue_) {
      e.header->flags = (e.header->flags & ~kWaveHdrInQueue) | kWaveHdrDone;
      done.push_back(e.header);
    }
    queue_.clear();
    carry_.clear();
    // Nothing of the old data may play when the ring starts again.
    std::vector<uint8_t> silence(ring_size_, ring_->SilenceByte());
    WriteRing(played_, silence.data(), ring_size_);
    data_end_ = played_;
    written_end_ = played_ + ring_size_;
  }
  Deliver(done);
}

bool WaveOutDevice::InQueue(const WaveHeader* header) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return header != nullptr && (header->flags & kWaveHdrInQueue) != 0;
}

bool WaveOutDevice::SetVolume(uint32_t volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume_ = volume;
  return ring_->SetVolume(LinearToCentibels(volume));
}

uint32_t WaveOutDevice::GetVolume() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return volume_;
}

const uint8_t* WaveOutDevice::EntryData(const Entry& e) const {
  return adpcm_ ? e.decoded.data() : e.header->data;
}

uint32_t WaveOutDevice::EntryLength(const Entry& e) const {
  return adpcm_ ? static_cast<uint32_t>(e.decoded.size()) : e.header->length;
}

void WaveOutDevice::WriteRing(uint64_t pos, const uint8_t* src, uint32_t n) {
  while (n > 0) {
    const uint32_t chunk = std::min(n, ring_size_);
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (!ring_->Lock(static_cast<uint32_t>(pos % ring_size_), chunk, &p1, &n1, &p2, &n2)) return;
    std::memcpy(p1, src, n1);
    if (p2 != nullptr) std::memcpy(p2, src + n1, n2);
    ring_->Unlock(p1, n1, p2, n2);
    pos += chunk;
    src += chunk;
    n -= chunk;
  }
}

void WaveOutDevice::ServiceLocked(std::vector<WaveHeader*>* done) {
  uint32_t play = 0, write = 0;
  uint64_t committed = played_;  // stream position up to which the device may have read
  if (running_) {
    ring_->GetCurrentPosition(&play, &write);
    played_ += (play + ring_size_ - last_cursor_) % ring_size_;
    last_cursor_ = play;
    committed = played_ + (write + ring_size_ - play) % ring_size_;
  }
  const uint64_t room_end = played_ + ring_size_;
  for (Entry& e : queue_) {
    if (e.placed) continue;
    const uint32_t len = EntryLength(e);
    if (len == 0) {
      e.end = std::max(data_end_, played_);
      e.placed = true;
      continue;
    }
    if (e.written == 0 && data_end_ < committed) data_end_ = committed;
    if (data_end_ >= room_end) break;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(len - e.written, room_end - data_end_));
    WriteRing(data_end_, EntryData(e) + e.written, n);
    e.written += n;
    data_end_ += n;
    if (e.written < len) break;
    e.end = data_end_;
    e.placed = true;
  }
  written_end_ = std::max(written_end_, data_end_);
  if (written_end_ < room_end) {
    std::vector<uint8_t> silence(static_cast<size_t>(room_end - written_end_), ring_->SilenceByte());
    WriteRing(written_end_, silence.data(), static_cast<uint32_t>(silence.size()));
    written_end_ = room_end;
  }
  while (!queue_.empty() && queue_.front().placed && queue_.front().end <= played_) {
    WaveHeader* h = queue_.front().header;
    h->flags = (h->flags & ~kWaveHdrInQueue) | kWaveHdrDone;
    done->push_back(h);
    queue_.pop_front();
  }
  if (!running_ && !queue_.empty()) {
    ring_->GetCurrentPosition(&play, &write);
    last_cursor_ = play;
    running_ = ring_->Play(true);
  } else if (running_ && queue_.empty()) {
    ring_->Stop();
    running_ = false;
    ring_->GetCurrentPosition(&play, &write);
    played_ += (play + ring_size_ - last_cursor_) % ring_size_;
    last_cursor_ = play;
  }
}

void WaveOutDevice::Deliver(const std::vector<WaveHeader*>& done) {
  if (callback_ == nullptr) return;
  for (WaveHeader* h : done) callback_(this, kWomDone, instance_, h);
}

void WaveOutDevice::Run() {
  Event* events[kSegments + 1] = {&kick_, marks_[0].get(), marks_[1].get(), marks_[2].get(), marks_[3].get()};
  for (;;) {
    {
      AudioWaitScope scope({marks_[0].get(), marks_[1].get(), marks_[2].get(), marks_[3].get()});
      WaitForEventsOrMessage(events, kSegments + 1, Event::kInfinite);
    }
    for (Event* e : events) e->TryConsume();
    std::lock_guard<std::recursive_mutex> cb(callback_mutex_);
    std::vector<WaveHeader*> done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_) return;
      ServiceLocked(&done);
    }
    Deliver(done);
  }
}

}  // namespace plat
