// Movie playback: the decoder thread, the frame queue, the clock and the frames shown.
#include "platform/movie.h"

#include "platform/ffmpeg_api.h"

#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace plat {
namespace {

std::atomic<bool> g_no_decoder{false};
std::mutex g_hook_mutex;
std::function<void(GpuDevice&)> g_present_hook;

constexpr uint32_t kBytesPerSecond = kMovieAudioRate * kMovieAudioFrameBytes;
// Bounds only the first join in Stop; after it, Stop logs and waits without a limit.
constexpr uint32_t kJoinMs = 5000;

}  // namespace

bool MovieDecoderAvailable() { return !g_no_decoder.load() && Ffmpeg() != nullptr; }
void SimulateNoMovieDecoderForTest(bool on) { g_no_decoder.store(on); }

void SetMoviePresentHookForTest(std::function<void(GpuDevice&)> hook) {
  std::lock_guard<std::mutex> g(g_hook_mutex);
  g_present_hook = std::move(hook);
}

std::unique_ptr<Movie> Movie::OpenFile(const char* game_path, MovieError* error) {
  if (!MovieDecoderAvailable()) {
    if (error != nullptr) *error = MovieError::kNoDecoder;
    return nullptr;
  }
  MovieError e = MovieError::kNone;
  // Both stages report through e, and the reader is opened only when the bytes were obtained. The
  // caller may pass a null error.
  auto bytes = OpenMovieFileBytes(game_path, &e);
  std::unique_ptr<MovieReader> reader;
  if (bytes) reader = MovieReader::Open(std::move(bytes), &e);
  if (error != nullptr) *error = e;
  return reader ? FromReader(std::move(reader)) : nullptr;
}

std::unique_ptr<Movie> Movie::FromReader(std::unique_ptr<MovieReader> reader) {
  if (!reader) return nullptr;
  return std::unique_ptr<Movie>(new Movie(std::move(reader)));
}

// info_ is read through reader_, not the moved-from parameter. This works because reader_ is
// declared before info_ and so is initialized first.
Movie::Movie(std::unique_ptr<MovieReader> reader) : reader_(std::move(reader)), info_(reader_->Info()) {}

Movie::~Movie() { Stop(); }

// A movie starts at most once. A second call on a started movie returns false and leaves it
// playing, while a failure further down sets ended_, so it cannot be retried.
bool Movie::Start(int width, int height, int32_t volume) {
  if (started_ || ended_) return false;
  if (!reader_->SetOutputSize(width, height) || GpuTextureSide(width) == 0 || GpuTextureSide(height) == 0) {
    ended_ = true;
    return false;
  }
  width_ = width;
  height_ = height;
  has_video_ = info_.has_video;
  // Without a sound device the movie still plays, silently and on the platform clock.
  has_audio_ = info_.has_audio && (AudioIsOpen() || OpenAudio());
  if (has_audio_) {
    // The size is a multiple of kMovieRingMs (4000), so the ring holds whole four-byte sample
    // frames and its end never splits one.
    ring_bytes_ = kBytesPerSecond / 1000 * kMovieRingMs;
    ring_ = SoundBuffer::Create(PcmFormat{kMovieAudioRate, 16, 2}, ring_bytes_);
    if (ring_) {
      ring_->SetVolume(std::clamp<int32_t>(volume, -10000, 0));
    } else {
      has_audio_ = false;
    }
  }
  if (info_.has_audio && !has_audio_) reader_->DropAudio();
  if (has_video_) {
    // The slots are sized once, before the thread exists, so references into slots_ stay valid
    // outside the mutex. Indices are pushed in reverse, which makes the decoder take slot 0 first.
    slots_.resize(kMovieFramePool);
    for (int i = kMovieFramePool - 1; i >= 0; --i) {
      slots_[i].pixels.assign(static_cast<size_t>(width) * height * 4, 0);
      free_.push_back(i);
    }
  }
  last_progress_ms_ = NowMs64();
  // The decoder reads the sizes, flags and slots set above, so they must be complete before this
  // call.
  if (!thread_.Start([this] { DecoderLoop(); })) {
    ended_ = true;
    return false;
  }
  started_ = true;
  return true;
}

// ---- The decoder thread ----

void Movie::DecoderLoop() {
  const size_t audio_cap = size_t{kBytesPerSecond} / 1000 * kMovieAudioQueueMs;
  std::vector<uint8_t> pcm;
  while (!quit_.load()) {
    bool want_video, want_audio;
    {
      // The answers stay true after the lock is released: only this thread takes free slots or
      // appends sound, and the window thread only makes more room.
      std::lock_guard<std::mutex> g(mutex_);
      want_video = has_video_ && !free_.empty();
      want_audio = has_audio_ && fifo_.size() - fifo_head_ < audio_cap;
    }
    if (!want_video && !want_audio) {
      space_.Wait(Event::kInfinite);
      continue;
    }
    pcm.clear();
    // Decoding runs without the mutex, so the window thread can use the queues meanwhile. The
    // sound limit is tested before the call, so one chunk may take the queue past it.
    const MovieOutput out = reader_->Next(want_video, want_audio, &pcm);
    if (quit_.load() || out == MovieOutput::kEnd) break;
    if (out == MovieOutput::kIdle) {
      space_.Wait(Event::kInfinite);
    } else if (out == MovieOutput::kVideo) {
      int slot;
      {
        std::lock_guard<std::mutex> g(mutex_);
        slot = free_.back();  // only this thread takes slots, and it saw one free
        free_.pop_back();
      }
      // The slot is now in neither free_ nor ready_, so this thread alone owns it and can scale
      // without the lock. Pushing it to ready_ under the mutex hands over both pixels and pts.
      Slot& s = slots_[slot];
      const bool ok = reader_->ScaleVideo(s.pixels.data(), width_ * 4);
      s.pts = reader_->VideoPtsMs();
      std::lock_guard<std::mutex> g(mutex_);
      if (ok) {
        ready_.push_back(slot);
      } else {
        // A frame that failed to scale gives its slot back; otherwise the pool would shrink with
        // each failure.
        free_.push_back(slot);
      }
    } else {
      std::lock_guard<std::mutex> g(mutex_);
      AppendAudio(pcm, reader_->AudioPtsMs());
    }
  }
  std::lock_guard<std::mutex> g(mutex_);
  // Set after the last push and under the same mutex, so a window thread that sees it also sees
  // everything that was queued.
  decoder_done_ = true;
}

// Under mutex_. The stream position of the queue's first byte is its time (in bytes of sound).
bool Movie::AppendAudio(const std::vector<uint8_t>& pcm, int64_t pts_ms) {
  if (pcm.empty()) return false;
  // The timestamp is used only when the queue is empty; otherwise the new bytes are taken to
  // follow the queued ones directly. The position is rounded down to a whole sample frame, for
  // example 1003 to 1000.
  if (fifo_head_ == fifo_.size()) {
    fifo_.clear();
    fifo_head_ = 0;
    fifo_pos_ = pts_ms * int64_t{kBytesPerSecond} / 1000 / 4 * 4;
  } else if (fifo_head_ > (1u << 20) && fifo_head_ * 2 > fifo_.size()) {
    // Consumed bytes are removed only once they exceed 1 MiB and half the vector, which keeps the
    // moves rare. fifo_pos_ stays as it is, because it belongs to the byte at the head, not to
    // index 0.
    fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<ptrdiff_t>(fifo_head_));
    fifo_head_ = 0;
  }
  fifo_.insert(fifo_.end(), pcm.begin(), pcm.end());
  return true;
}

// ---- The window thread ----

uint64_t Movie::ClockMs() const {
  if (!running_) return 0;
  const uint64_t elapsed = NowMs64() - start_ms_;
  if (!has_audio_) return elapsed;
  // The sound's played position, which moves a mixing period at a time; in between, the
  // platform clock, never more than one period ahead of the sound nor behind it.
  const uint64_t played_ms = played_ * 1000 / kBytesPerSecond;
  const uint64_t period_ms = uint64_t{kMixPeriodFrames} * 1000 / kMovieAudioRate;
  // With a 10 ms period and 200 ms played, an elapsed time of 215 gives 210 and one of 195 gives
  // 200.
  return std::clamp(elapsed, played_ms, played_ms + period_ms);
}

uint32_t Movie::NextWaitMs() const {
  if (!running_) return 5;
  int64_t due = -1;
  {
    std::lock_guard<std::mutex> g(mutex_);
    if (!ready_.empty()) due = slots_[ready_.front()].pts;
  }
  if (due < 0) return 10;
  const int64_t wait = due - static_cast<int64_t>(ClockMs());
  // A frame due at 100 with the clock at 70 gives 20, not 30; one already late gives 1, so the
  // caller never gets a zero wait.
  return static_cast<uint32_t>(std::clamp<int64_t>(wait, 1, 20));
}

void Movie::StartClock() {
  running_ = true;
  start_ms_ = NowMs64();
  last_progress_ms_ = start_ms_;
  if (has_audio_) {
    // Ring offset 0 must match stream byte 0, since played_ and written_ both start at 0. The ring
    // is filled before Play so that it starts with this movie's data.
    ring_->SetCurrentPosition(0);
    last_cursor_ = 0;
    FeedAudio();
    ring_->Play(true);
  }
}

void Movie::UpdatePlayed() {
  if (!has_audio_) return;
  uint32_t play = 0, write = 0;
  ring_->GetCurrentPosition(&play, &write);
  // Adding the ring size handles the wrap: in a ring of 1000 bytes, going from 900 to 100 gives
  // 200. A full lap between two calls would count as nothing, so calls must come more often than
  // that.
  const uint32_t delta = (play + ring_bytes_ - last_cursor_) % ring_bytes_;
  last_cursor_ = play;
  played_ += delta;
}

void Movie::FeedAudio() {
  if (!has_audio_) return;
  const uint64_t period = uint64_t{kMixPeriodFrames} * kMovieAudioFrameBytes;
  const uint64_t tolerance = kBytesPerSecond / 25;  // 40 ms
  uint32_t play = 0, write = 0;
  ring_->GetCurrentPosition(&play, &write);
  // The bytes up to the write cursor may be in the device already: what was not written by
  // then played as silence (an underrun), and the clock went on.
  const uint64_t safe = played_ + (write + ring_bytes_ - play) % ring_bytes_;
  // With played_ at 5000, the play cursor at 1000 and the write cursor at 1200, safe is 5200, so a
  // written_ of 5100 moves up to 5200.
  if (written_ < safe) written_ = safe;
  // One ring length past played_ is the play cursor again; stopping a mixing period short keeps
  // new data from running into it.
  const uint64_t limit = played_ + ring_bytes_ - period;
  // Writes n bytes at stream position at, or silence when src is null. It cuts at the ring's end,
  // so each lock is one contiguous piece: in a ring of 1000, 300 bytes at 900 become 100 at offset
  // 900 and 200 at offset 0.
  auto put = [this](uint64_t at, const uint8_t* src, uint64_t n) {
    while (n > 0) {
      const uint32_t off = static_cast<uint32_t>(at % ring_bytes_);
      const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(n, ring_bytes_ - off));
      uint8_t *p1, *p2;
      uint32_t n1, n2;
      if (!ring_->Lock(off, part, &p1, &n1, &p2, &n2)) return;
      if (src != nullptr) {
        std::memcpy(p1, src, n1);
        src += n1;
      } else {
        std::memset(p1, 0, n1);
      }
      ring_->Unlock(p1, n1, p2, n2);
      at += n1;
      n -= n1;
    }
  };
  bool fed = false;
  bool done = false;
  bool below_cap = false;
  {
    std::lock_guard<std::mutex> g(mutex_);
    while (written_ < limit && fifo_head_ < fifo_.size()) {
      const uint64_t avail = fifo_.size() - fifo_head_;
      const int64_t head = fifo_pos_;
      const int64_t at = static_cast<int64_t>(written_);
      // Both values are stream positions in bytes. With at 1000 and a tolerance of 100, a head of
      // 850 drops 150 bytes, a head of 1150 first writes 150 bytes of silence, and heads from 900
      // to 1100 are copied as they are.
      if (head + static_cast<int64_t>(tolerance) < at) {
        // Late sound (after an underrun): dropped, so it stays with the pictures.
        const uint64_t drop = std::min<uint64_t>(avail, static_cast<uint64_t>(at - head));
        fifo_head_ += drop;
        fifo_pos_ += static_cast<int64_t>(drop);
        continue;
      }
      if (head > at + static_cast<int64_t>(tolerance)) {
        // Sound that starts later: silence until then.
        const uint64_t gap = std::min<uint64_t>(limit - written_, static_cast<uint64_t>(head - at));
        put(written_, nullptr, gap);
        written_ += gap;
        continue;
      }
      const uint64_t n = std::min<uint64_t>(avail, limit - written_) / 4 * 4;
      // Less than one sample frame is left in the queue or the ring; without this exit the loop
      // would spin while holding the mutex.
      if (n == 0) break;
      put(written_, fifo_.data() + fifo_head_, n);
      written_ += n;
      fifo_head_ += n;
      fifo_pos_ += static_cast<int64_t>(n);
      fed = true;
    }
    done = decoder_done_ && fifo_head_ == fifo_.size();
    below_cap = fifo_.size() - fifo_head_ < size_t{kBytesPerSecond} / 1000 * kMovieAudioQueueMs;
  }
  // Silence after the sound, so an underrun never plays an old lap of the buffer.
  if (zeroed_ < written_) zeroed_ = written_;
  // Only the part not yet silenced is written: with written_ 600, zeroed_ 900 and limit 950, just
  // 50 bytes. Later sound overwrites the silence ahead of it.
  if (zeroed_ < limit) {
    put(zeroed_, nullptr, limit - zeroed_);
    zeroed_ = limit;
  }
  if (fed) last_progress_ms_ = NowMs64();
  // Fixed once, because written_ can still move on afterwards. Zero means not known yet, so an end
  // at position 0 is stored as 1.
  if (done && sound_end_ == 0) sound_end_ = std::max<uint64_t>(written_, 1);
  if (below_cap) space_.Signal();
}

int Movie::TakeDueFrame() {
  const int64_t clock = static_cast<int64_t>(ClockMs());
  int best = -1;
  int dropped = 0;
  {
    std::lock_guard<std::mutex> g(mutex_);
    // With frames at 0, 33 and 67 and the clock at 50, frame 0 is freed, 33 is returned and 67
    // stays queued. The returned slot is in neither queue, so the caller must put it back in
    // free_.
    while (!ready_.empty() && slots_[ready_.front()].pts <= clock) {
      if (best >= 0) {
        free_.push_back(best);
        ++dropped;
      }
      best = ready_.front();
      ready_.pop_front();
    }
  }
  dropped_ += dropped;
  if (dropped > 0) space_.Signal();
  return best;
}

bool Movie::Service(GpuDevice* device, const GpuRect& dest) {
  if (ended_) return false;
  if (!started_) {
    ended_ = true;
    return false;
  }
  const bool virtual_clock = IsVirtualClock();
  if (virtual_clock) SettleWorkers();
  if (!running_) {
    bool ready;
    {
      std::lock_guard<std::mutex> g(mutex_);
      // A movie with pictures waits for its first frame even if sound is already queued. A
      // finished decoder also starts the clock, so an empty movie can reach CheckEnd.
      ready = decoder_done_ || (has_video_ ? !ready_.empty() : fifo_head_ < fifo_.size());
    }
    if (ready) StartClock();
  }
  if (running_) {
    // Must come first: FeedAudio and the clock behind TakeDueFrame both work from played_.
    UpdatePlayed();
    FeedAudio();
    int show = -1;
    for (;;) {
      const int slot = TakeDueFrame();
      if (slot < 0) break;
      if (show >= 0) {
        std::lock_guard<std::mutex> g(mutex_);
        free_.push_back(show);
        ++dropped_;
      }
      show = slot;
      // On the real clock one pass is enough. On the virtual clock the loop goes on until nothing
      // is due, and each frame overtaken here counts as dropped.
      if (!virtual_clock) break;
      // Headless: the decoder refills the freed slots first; a later frame may be due as well.
      space_.Signal();
      SettleWorkers();
      UpdatePlayed();
    }
    if (show >= 0) ShowFrame(device, dest, show);
    CheckEnd();
  }
  if (!ended_) {
    bool starved;
    {
      std::lock_guard<std::mutex> g(mutex_);
      starved = !decoder_done_ && ready_.empty() && fifo_head_ == fifo_.size();
    }
    // Anything queued restarts the stall time, so only an unbroken lack of both frames and sound
    // ends the movie.
    if (!starved) last_progress_ms_ = NowMs64();
    if (starved && NowMs64() - last_progress_ms_ > kMovieStallMs) {
      DebugOutput("movie: nothing decoded for a while; the movie ends\n");
      ended_ = true;
    }
  }
  if (ended_ && ring_) ring_->Stop();
  return !ended_;
}

bool Movie::ShowFrame(GpuDevice* device, const GpuRect& dest, int slot) {
  const Slot& s = slots_[slot];
  bool shown = false;
  if (device != nullptr) {
    if (!texture_) texture_ = device->CreateTexture(width_, height_);
    GpuLockedRect locked;
    if (texture_ && texture_->LockImage(width_, height_, &locked) == GpuStatus::Ok) {
      const size_t row = static_cast<size_t>(width_) * 4;
      for (int y = 0; y < height_; ++y) {
        // Copied row by row, because the texture's pitch may differ from the frame's tightly
        // packed rows.
        std::memcpy(locked.bits + static_cast<size_t>(y) * locked.pitch, s.pixels.data() + y * row, row);
      }
      const GpuRowSpan opaque{0, static_cast<uint16_t>(width_), 0, static_cast<uint16_t>(width_)};
      std::vector<GpuRowSpan> spans(static_cast<size_t>(height_), opaque);
      texture_->UnlockImage(spans.data());
      have_frame_ = true;
      shown = true;
    }
  }
  last_pts_ = s.pts;
  ++shown_;
  last_progress_ms_ = NowMs64();
  {
    std::lock_guard<std::mutex> g(mutex_);
    // Returned only after the copy, since the decoder may overwrite the pixels as soon as the slot
    // is free. This happens even without a device or when the lock failed.
    free_.push_back(slot);
  }
  space_.Signal();
  if (shown && DrawLastFrame(device, dest) && device->Present() == GpuStatus::Ok) {
    std::function<void(GpuDevice&)> hook;
    {
      std::lock_guard<std::mutex> g(g_hook_mutex);
      // Copied so that it runs outside the lock; a hook may then replace itself without a
      // deadlock.
      hook = g_present_hook;
    }
    if (hook) hook(*device);
  }
  return shown;
}

bool Movie::DrawLastFrame(GpuDevice* device, const GpuRect& dest) {
  if (!have_frame_ || !texture_) return false;
  const GpuRect src{0, 0, width_, height_};
  const float sx = static_cast<float>(dest.Width()) / static_cast<float>(width_);
  const float sy = static_cast<float>(dest.Height()) / static_cast<float>(height_);
  return device->DrawSprite(*texture_, &src, static_cast<float>(dest.left), static_cast<float>(dest.top),
                            kGpuWhite, sx, sy) == GpuStatus::Ok;
}

void Movie::CheckEnd() {
  bool done, frames_left, sound_left;
  {
    std::lock_guard<std::mutex> g(mutex_);
    done = decoder_done_;
    frames_left = !ready_.empty();
    sound_left = fifo_head_ < fifo_.size();
  }
  if (!done || frames_left || sound_left) return;
  // The last frame keeps its full display time: shown at 1000 with a frame_ms of 40, it holds the
  // movie open until 1040. A negative last_pts_ means there is no frame to wait for.
  const bool video_over = !has_video_ || last_pts_ < 0 ||
                          static_cast<int64_t>(ClockMs()) >= last_pts_ + static_cast<int64_t>(info_.frame_ms);
  const bool audio_over = !has_audio_ || (sound_end_ != 0 && played_ >= sound_end_);
  if (video_over && audio_over) ended_ = true;
}

void Movie::Paint(GpuDevice* device, const GpuRect& dest) {
  if (device == nullptr) return;
  const int w = device->Width(), h = device->Height();
  // The top and bottom bands span the full width and the side bands only the height of dest, so
  // they do not overlap. Bands without area are skipped below.
  const GpuRect bands[] = {{0, 0, w, dest.top},
                           {0, dest.bottom, w, h},
                           {0, dest.top, dest.left, dest.bottom},
                           {dest.right, dest.top, w, dest.bottom}};
  for (const GpuRect& r : bands) {
    if (r.Width() > 0 && r.Height() > 0) device->Clear(0xFF000000, &r);
  }
  if (!DrawLastFrame(device, dest)) device->Clear(0xFF000000, &dest);
  device->Present();
}

void Movie::Stop() {
  if (stopped_) return;
  stopped_ = true;
  ended_ = true;
  // quit_ is set before the thread is woken, whether it is in a read or waiting on space_, so its
  // next check ends the loop.
  quit_.store(true);
  reader_->Interrupt();
  space_.Signal();
  if (started_ && !thread_.Join(kJoinMs)) {
    DebugOutput("movie: the decoder thread is slow to end; waiting for it\n");
    // The thread uses this object's reader, slots and queues, so the destructor must not go on
    // while it runs.
    thread_.Join(Event::kInfinite);
  }
  if (ring_) ring_->Stop();
}

}  // namespace plat
