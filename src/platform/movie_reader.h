// The container reader of movies: a movie file's bytes (a file of the game folder or a buffer)
// through FFmpeg's demuxers and decoders, one decoded output at a time. The playback (movie.h)
// runs it on its decoder thread; the fuzz target and the bench drive it directly.
//
// What it accepts, and why (a movie is a file the game did not write):
//  - Only the containers a game movie comes in: MPEG program stream, AVI, ASF, MP4/MOV,
//    Matroska/WebM and Ogg (kMovieDemuxers). Anything else (raw streams, transport streams,
//    playlists of every kind, images) is refused as not a movie.
//  - Bytes come only through our own reader over the source given: no protocol is ever used and
//    every open of another file or address the container asks for (playlists, external
//    references, URLs) is refused.
//  - The first video stream and the first audio stream are played; a movie with neither, or
//    whose decoders are missing, is refused. A video stream that declares a side above
//    kMovieMaxSide is refused, and so is a decoded frame above it.
//  - Packets above kMovieMaxPacketBytes are dropped; at most kMovieMaxQueuedPackets packets
//    (kMovieMaxQueuedBytes bytes) wait for a stream that is not being decoded; after
//    kMovieMaxFruitlessPackets packets in a row that give no output the movie counts as ended.
//  - Time stamps are milliseconds from the container's start, never going back and never
//    jumping more than kMovieMaxGapMs ahead of the stream's previous output.
//
// Output: video frames scaled by libswscale to the size asked for, in A8R8G8B8 (bytes B, G, R,
// A with A 255); audio resampled by libswresample to 44.1 kHz signed 16-bit stereo.
// Decoders run with one thread each (no threads of their own beside the caller).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

inline constexpr char kMovieDemuxers[] = "mpeg,avi,asf,mov,matroska,ogg";
constexpr int kMovieMaxSide = 4096;
constexpr size_t kMovieMaxPacketBytes = 16u << 20;
constexpr size_t kMovieMaxQueuedPackets = 512;
constexpr size_t kMovieMaxQueuedBytes = 32u << 20;
constexpr int kMovieMaxFruitlessPackets = 4096;
constexpr int64_t kMovieMaxGapMs = 2000;
constexpr uint32_t kMovieAudioRate = 44100;
constexpr uint32_t kMovieAudioFrameBytes = 4;  // 16-bit stereo

enum class MovieError {
  kNone = 0,
  kNotFound,         // no such file (or the path may not be used)
  kUnreadable,       // the file cannot be read
  kNotAMovie,        // no accepted container recognised, or a nested open was refused
  kNothingPlayable,  // no video or audio stream with a decoder
  kTooLarge,         // a declared video size above kMovieMaxSide
  kNoDecoder,        // the decoding service is not available
};
const char* MovieErrorName(MovieError e);

struct MovieInfo {
  bool has_video = false;
  bool has_audio = false;
  int width = 0, height = 0;  // the video's own size
  uint32_t frame_ms = 40;     // nominal duration of one frame
  int64_t duration_ms = -1;   // as the container declares it; -1 when unknown
};

// Where the bytes come from.
class MovieBytes {
 public:
  virtual ~MovieBytes() = default;
  // Up to n bytes at the current position; 0 at the end, -1 on an error.
  virtual int Read(uint8_t* buf, int n) = 0;
  // Moves to an absolute offset; false when refused.
  virtual bool SeekTo(int64_t offset) = 0;
  virtual int64_t Size() = 0;  // -1 when unknown
  virtual int64_t Position() = 0;
};
// A file of the game folder (a data path: below the current folder, CP932 as the script names it).
std::unique_ptr<MovieBytes> OpenMovieFileBytes(const char* game_path, MovieError* error);
// A buffer that outlives the reader.
std::unique_ptr<MovieBytes> MovieMemoryBytes(const uint8_t* data, size_t size);

enum class MovieOutput {
  kVideo,    // a frame is ready: VideoPtsMs, ScaleVideo
  kAudio,    // samples were appended to the caller's buffer
  kIdle,     // the kinds asked for have ended (or cannot go on until another kind is taken)
  kEnd,      // every stream has ended
};

class MovieReader {
 public:
  // Opens the container and its decoders. Null with *error set when refused.
  static std::unique_ptr<MovieReader> Open(std::unique_ptr<MovieBytes> bytes, MovieError* error);
  ~MovieReader();
  MovieReader(const MovieReader&) = delete;
  MovieReader& operator=(const MovieReader&) = delete;

  const MovieInfo& Info() const { return info_; }
  // The size video frames are scaled to (default: the video's own size); sides 1..kMovieMaxSide.
  bool SetOutputSize(int width, int height);
  int OutputWidth() const { return out_w_; }
  int OutputHeight() const { return out_h_; }
  // The audio stream is not decoded from now on (no sound device); Info() keeps saying it exists.
  void DropAudio();

  // Decodes until one output of a kind asked for is there. A packet of the other kind waits in
  // its queue; when that queue is full, kIdle.
  MovieOutput Next(bool want_video, bool want_audio, std::vector<uint8_t>* pcm);
  // The frame of the last kVideo: its time, and the frame scaled into dst (rows pitch bytes apart,
  // OutputWidth x OutputHeight pixels). False when it cannot be scaled (nothing written).
  int64_t VideoPtsMs() const { return video_pts_ms_; }
  bool ScaleVideo(uint8_t* dst, int pitch);
  // The time of the first sample of the last kAudio output.
  int64_t AudioPtsMs() const { return audio_pts_ms_; }

  // Any thread: reads stop at once and report the end (the playback's stop).
  void Interrupt() { interrupted_.store(true); }

  struct Impl;

 private:
  MovieReader() = default;
  std::unique_ptr<Impl> impl_;
  MovieInfo info_;
  int out_w_ = 0, out_h_ = 0;
  int64_t video_pts_ms_ = 0;
  int64_t audio_pts_ms_ = 0;
  std::atomic<bool> interrupted_{false};
  friend struct ReaderAccess;
};

}  // namespace plat
