// Movie files for tests and the demo, encoded with FFmpeg's own encoders: MPEG-1 video and MP2
// audio in an MPEG program stream, or MPEG-4 Part 2 video and 16-bit PCM in AVI. Frames carry
// their number as a row of blocks (DrawFrameCode), so a test can tell which frame it sees; the
// sound is a synthesized tone. Also the damaged variants the movie tests and the fuzz corpus use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamekit/picture_writer.h"

namespace gamekit {

enum class MovieFormat {
  kMpegPs,  // MPEG-1 video, MP2 audio, MPEG program stream
  kAvi,     // MPEG-4 Part 2 video, signed 16-bit PCM audio, AVI
};

struct MovieSpec {
  MovieFormat format = MovieFormat::kMpegPs;
  int width = 320;
  int height = 240;
  int fps = 25;       // 24, 25 or 30 (what MPEG-1 allows among whole rates)
  int frames = 50;
  bool video = true;
  bool audio = true;
  double audio_seconds = -1;  // -1: as long as the frames
  double tone_hz = 440;
  double tone_level = 0.5;    // of full scale, both channels
  int64_t video_bit_rate = 0;  // 0: enough for clean blocks at the size
  // Draws frame n (the image comes grey, of the movie's size); default: DrawFrameCode(n).
  std::function<void(int n, Image& image)> draw;
  // Sample i (44.1 kHz) into left and right; default: the tone.
  std::function<void(int64_t i, int16_t* left_right)> sound;
};

// The whole file in memory; empty when an encoder or the muxer fails.
std::vector<uint8_t> WriteMovie(const MovieSpec& spec);
bool WriteMovieFile(const std::string& path, const MovieSpec& spec);

// The frame code: the bits of n (kFrameCodeBits, lowest first) as white or black blocks in a
// row across the top sixth of the picture, on whatever is there.
constexpr int kFrameCodeBits = 10;
void DrawFrameCode(Image& image, int n);
// Reads the code back from B, G, R, A pixels (width x height, rows pitch bytes apart) of a frame
// scaled to any size; -1 when the picture is too small.
int ReadFrameCode(const uint8_t* bgra, int width, int height, int pitch);

// Damaged variants.
std::vector<uint8_t> TruncatedMovie(const std::vector<uint8_t>& movie, double keep_fraction);
// An AVI with its headers and no stream at all.
std::vector<uint8_t> MovieWithoutStreams();
// An AVI (from WriteMovie with kAvi) whose headers declare a video of 100,000 x 100,000.
std::vector<uint8_t> MovieWithHugeSize(const std::vector<uint8_t>& avi);
std::vector<uint8_t> GarbageBytes(size_t n, uint32_t seed);
// Playlists that name another file: an HLS list and a concatenation list.
std::string PlaylistNaming(const std::string& other_file);
std::string ConcatListNaming(const std::string& other_file);

}  // namespace gamekit
