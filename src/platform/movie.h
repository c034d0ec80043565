// Movie playback: a movie file decoded on a thread of its own, its frames shown through the
// graphics device's back buffer by the window thread, its sound played by the mixer.
//
//  - The decoder thread (a plat::Thread) runs the container reader (movie_reader.h) and fills two
//    bounded queues: kMovieFramePool frames scaled to the size asked for, and at most
//    kMovieAudioQueueMs of sound. It waits (a wait of this layer) whenever both are full, and
//    ends at the movie's end or on Stop, which interrupts its reads and joins it once.
//  - The sound goes into one looping streaming buffer of the mixer (audio.h) at the volume given,
//    refilled by the window thread each time it services the movie. The sound's played position
//    is the movie's clock; a movie without sound, or without a sound device, runs on the
//    platform clock. The clock starts with the first frame, and the sound starts with it.
//  - Service (window thread) shows the frame that is due: the newest frame whose time has come;
//    older ones that were never shown are dropped, and no frame is shown twice. Showing means
//    drawing it at the destination rectangle of the back buffer and presenting, so capture and
//    read-back see it.
//  - The movie ends when every stream has played out, when nothing has come for kMovieStallMs,
//    or on Stop.
//
// Headless: the same decoder on the virtual clock. Before it looks at the queues, Service lets
// the workers settle (clock.h), so the decoder thread has always filled what it can; the sound
// buffer plays on the null device; runs are identical.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gpu.h"
#include "platform/movie_reader.h"
#include "platform/sync.h"

namespace plat {

class SoundBuffer;

constexpr int kMovieFramePool = 6;
constexpr uint32_t kMovieAudioQueueMs = 1000;
constexpr uint32_t kMovieRingMs = 4000;   // the streaming buffer (the clock is read at least this often)
constexpr uint32_t kMovieStallMs = 3000;  // nothing decoded for this long (real or virtual time)

// Whether the decoding service is there (a test can take it away).
bool MovieDecoderAvailable();
void SimulateNoMovieDecoderForTest(bool on);
// Called after each movie frame was presented (tests read the back buffer there); null: none.
void SetMoviePresentHookForTest(std::function<void(GpuDevice&)> hook);

class Movie {
 public:
  // A movie file of the game folder (movie_reader.h). Null with *error set when refused.
  static std::unique_ptr<Movie> OpenFile(const char* game_path, MovieError* error);
  static std::unique_ptr<Movie> FromReader(std::unique_ptr<MovieReader> reader);
  ~Movie();  // Stop
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  const MovieInfo& Info() const { return info_; }

  // Starts the decoder thread: frames scaled to width x height, the sound (when the movie has
  // some and a sound device opens) at volume, in hundredths of a decibel (-10000..0). False when
  // the size is refused or the thread cannot start; the movie then counts as ended.
  bool Start(int width, int height, int32_t volume);

  // Window thread: refills the sound, shows the frame due now at dest of the device. Returns
  // false once the movie has ended.
  bool Service(GpuDevice* device, const GpuRect& dest);
  bool Ended() const { return ended_; }
  // Milliseconds until the next frame is due, 1..20 (a wait that services the movie in time).
  uint32_t NextWaitMs() const;

  // The window's paint: black outside dest, the last frame shown (black before the first) inside
  // it, presented. Also after the end.
  void Paint(GpuDevice* device, const GpuRect& dest);

  // Ends the movie: the decoder thread interrupted and joined (once, bounded), the sound stopped.
  // Safe to call repeatedly.
  void Stop();

  uint64_t ClockMs() const;
  uint64_t FramesShown() const { return shown_; }
  uint64_t FramesDropped() const { return dropped_; }

 private:
  explicit Movie(std::unique_ptr<MovieReader> reader);
  struct Slot {
    std::vector<uint8_t> pixels;
    int64_t pts = 0;
  };
  void DecoderLoop();
  bool AppendAudio(const std::vector<uint8_t>& pcm, int64_t pts_ms);
  void StartClock();
  void FeedAudio();
  void UpdatePlayed();
  int TakeDueFrame();
  bool ShowFrame(GpuDevice* device, const GpuRect& dest, int slot);
  bool DrawLastFrame(GpuDevice* device, const GpuRect& dest);
  void CheckEnd();

  std::unique_ptr<MovieReader> reader_;
  MovieInfo info_;
  int width_ = 0, height_ = 0;
  bool has_video_ = false;
  bool has_audio_ = false;
  bool started_ = false;  // Start succeeded
  bool running_ = false;  // the clock runs
  bool ended_ = false;
  bool stopped_ = false;

  // Shared with the decoder thread, under mutex_.
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<int> free_;
  std::deque<int> ready_;
  std::vector<uint8_t> fifo_;  // sound bytes not yet in the buffer, from fifo_head_
  size_t fifo_head_ = 0;
  int64_t fifo_pos_ = 0;       // the stream position (its time, in bytes of sound) of fifo_head_
  bool decoder_done_ = false;
  std::atomic<bool> quit_{false};
  Event space_;  // the decoder thread waits on it for room in a queue
  Thread thread_;

  // Window thread only.
  std::shared_ptr<SoundBuffer> ring_;
  uint32_t ring_bytes_ = 0;
  uint32_t last_cursor_ = 0;
  uint64_t played_ = 0;      // stream bytes the mixer has read from the buffer
  uint64_t written_ = 0;     // stream bytes written (sound or filling silence) up to here
  uint64_t zeroed_ = 0;      // silence is written after the sound up to here
  uint64_t sound_end_ = 0;   // the stream position after the last byte of real sound
  uint64_t start_ms_ = 0;    // platform clock at the start (no sound)
  uint64_t last_progress_ms_ = 0;
  int64_t last_pts_ = -1;
  std::unique_ptr<GpuTexture> texture_;
  bool have_frame_ = false;
  uint64_t shown_ = 0;
  uint64_t dropped_ = 0;
};

}  // namespace plat
