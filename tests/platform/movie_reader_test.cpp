// The container reader over movies made by gamekit: what it decodes, how it times and scales the
// frames, and how it refuses what is not a movie or not safe to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamekit/movie_writer.h"
#include "platform/files.h"
#include "platform/movie_reader.h"

namespace plat {
namespace {

// Movies built by gamekit are opened from memory or from a temporary folder, decoded to the end
// and compared with the frame number drawn into each picture. DecodeAll sets the output size, then
// calls Next until it gives neither video nor audio; after a video result it scales the picture
// and notes its code and time. Decoding uses a reader up, so the first test opens a new one for
// each output size. The sound is checked by length alone, turned from bytes into seconds.
std::unique_ptr<MovieReader> OpenBytes(const std::vector<uint8_t>& bytes, MovieError* error) {
  return MovieReader::Open(MovieMemoryBytes(bytes.data(), bytes.size()), error);
}

// codes and pts run in step, one entry for each video frame. first_audio_ms stays -1 while no
// sound has come, and opaque stays true when there are no frames, so it means something only
// beside a frame count.
struct Decoded {
  std::vector<int> codes;
  std::vector<int64_t> pts;
  size_t audio_bytes = 0;
  int64_t first_audio_ms = -1;
  bool opaque = true;
  MovieOutput last = MovieOutput::kIdle;
};

// Decodes everything, scaling to w x h; bounded so a fault cannot hang the test.
Decoded DecodeAll(MovieReader& r, int w, int h) {
  Decoded d;
  EXPECT_TRUE(r.SetOutputSize(w, h));
  // Four bytes a pixel with no padding between rows, so 320 by 240 takes 307200 bytes and the
  // pitch is w * 4.
  std::vector<uint8_t> frame(size_t(w) * h * 4);
  std::vector<uint8_t> pcm;
  for (int i = 0; i < 100000; ++i) {
    // Next adds to pcm and does not replace it, so its size after the loop is the length of the
    // whole sound.
    d.last = r.Next(true, true, &pcm);
    if (d.last == MovieOutput::kVideo) {
      EXPECT_TRUE(r.ScaleVideo(frame.data(), w * 4));
      d.codes.push_back(gamekit::ReadFrameCode(frame.data(), w, h, w * 4));
      d.pts.push_back(r.VideoPtsMs());
      // Every fourth byte from 3 is a pixel's alpha; a single one below 255 clears the flag for
      // good.
      for (size_t p = 3; p < frame.size(); p += 4) d.opaque = d.opaque && frame[p] == 255;
    } else if (d.last == MovieOutput::kAudio) {
      if (d.first_audio_ms < 0) d.first_audio_ms = r.AudioPtsMs();
    } else {
      // The end, an idle reader and a failure all stop here; d.last tells the caller which it was.
      break;
    }
  }
  d.audio_bytes = pcm.size();
  return d;
}

TEST(MovieReaderTest, BothFormatsDecodeEveryFrameInOrderAtItsTimeWithTheirSound) {
  for (auto format : {gamekit::MovieFormat::kMpegPs, gamekit::MovieFormat::kAvi}) {
    SCOPED_TRACE(format == gamekit::MovieFormat::kMpegPs ? "mpeg" : "avi");
    gamekit::MovieSpec spec;
    spec.format = format;
    spec.frames = 30;
    const auto bytes = gamekit::WriteMovie(spec);
    ASSERT_FALSE(bytes.empty());
    MovieError e;
    auto r = OpenBytes(bytes, &e);
    ASSERT_TRUE(r) << MovieErrorName(e);
    EXPECT_TRUE(r->Info().has_video);
    EXPECT_TRUE(r->Info().has_audio);
    EXPECT_EQ(r->Info().width, 320);
    EXPECT_EQ(r->Info().height, 240);
    EXPECT_EQ(r->Info().frame_ms, 40u);
    // Scaled up to the game area and down to a small one: the code survives both.
    for (auto [w, h] : {std::pair{800, 600}, std::pair{96, 72}}) {
      auto rr = OpenBytes(bytes, &e);
      const Decoded d = DecodeAll(*rr, w, h);
      EXPECT_EQ(d.last, MovieOutput::kEnd);
      ASSERT_EQ(d.codes.size(), 30u);
      for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(d.codes[k], k);
        // Times are compared with the first frame's, so a container's own start offset does not
        // matter: frame 10 must come 400 ms after frame 0, within 1 ms.
        EXPECT_NEAR(double(d.pts[k] - d.pts[0]), 40.0 * k, 1.0);
      }
      EXPECT_LT(d.pts[0], 40);
      EXPECT_TRUE(d.opaque);
      // Bytes divided by bytes per second give seconds: 30 frames of 40 ms last 1.2.
      EXPECT_NEAR(double(d.audio_bytes) / (kMovieAudioRate * kMovieAudioFrameBytes), 1.2, 0.06);
      EXPECT_LE(d.first_audio_ms, 30);
    }
  }
}

TEST(MovieReaderTest, OneStreamMoviesPlayWhatTheyHave) {
  gamekit::MovieSpec spec;
  spec.frames = 10;
  spec.audio = false;
  MovieError e;
  auto video = OpenBytes(gamekit::WriteMovie(spec), &e);
  ASSERT_TRUE(video);
  EXPECT_FALSE(video->Info().has_audio);
  EXPECT_EQ(DecodeAll(*video, 320, 240).codes.size(), 10u);

  spec.audio = true;
  spec.video = false;
  // Ten frames would last 0.4 seconds, outside the tolerance below, so the check shows that this
  // length is the one used.
  spec.audio_seconds = 0.5;
  const auto sound_bytes = gamekit::WriteMovie(spec);
  auto sound = OpenBytes(sound_bytes, &e);
  ASSERT_TRUE(sound) << MovieErrorName(e);
  EXPECT_FALSE(sound->Info().has_video);
  // A size is set even without video, because DecodeAll needs one for its frame buffer.
  const Decoded d = DecodeAll(*sound, 32, 32);
  EXPECT_TRUE(d.codes.empty());
  EXPECT_NEAR(double(d.audio_bytes) / (kMovieAudioRate * kMovieAudioFrameBytes), 0.5, 0.06);
}

TEST(MovieReaderTest, ReadingOnlyOneKindQueuesTheOtherUntilItIsAskedFor) {
  gamekit::MovieSpec spec;
  spec.frames = 25;
  const auto bytes = gamekit::WriteMovie(spec);
  MovieError e;
  auto r = OpenBytes(bytes, &e);
  ASSERT_TRUE(r);
  std::vector<uint8_t> pcm;
  MovieOutput out;
  // Asking for sound only makes the reader pass the video packets lying between, and it has to
  // keep them.
  while ((out = r->Next(false, true, &pcm)) == MovieOutput::kAudio) {
  }
  // Idle and not the end, since the queued frames can still be asked for.
  EXPECT_EQ(out, MovieOutput::kIdle) << "the video has not been taken yet";
  EXPECT_NEAR(double(pcm.size()) / (kMovieAudioRate * kMovieAudioFrameBytes), 1.0, 0.06);
  // The same reader goes on from here; a dropped packet would show as fewer than 25 codes.
  EXPECT_EQ(DecodeAll(*r, 320, 240).codes.size(), 25u) << "every queued video packet is still there";
}

TEST(MovieReaderTest, DamagedAndForeignFilesEndOrAreRefused) {
  gamekit::MovieSpec spec;
  spec.frames = 20;
  const auto mpeg = gamekit::WriteMovie(spec);
  spec.format = gamekit::MovieFormat::kAvi;
  const auto avi = gamekit::WriteMovie(spec);
  // Playlists are made as strings, while the reader takes bytes.
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MovieError error;  // kNone: opens and ends
  };
  const Case cases[] = {
      {"truncated program stream", gamekit::TruncatedMovie(mpeg, 0.4), MovieError::kNone},
      {"truncated avi", gamekit::TruncatedMovie(avi, 0.5), MovieError::kNone},
      {"headers cut", gamekit::TruncatedMovie(avi, 0.02), MovieError::kNotAMovie},
      {"no streams", gamekit::MovieWithoutStreams(), MovieError::kNothingPlayable},
      {"huge declared size", gamekit::MovieWithHugeSize(avi), MovieError::kTooLarge},
      {"garbage", gamekit::GarbageBytes(200000, 7), MovieError::kNotAMovie},
      {"empty", {}, MovieError::kNotAMovie},
      {"playlist", text(gamekit::PlaylistNaming("other.mpg")), MovieError::kNotAMovie},
      {"concatenation list", text(gamekit::ConcatListNaming("other.mpg")), MovieError::kNotAMovie},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieError e = MovieError::kNone;
    auto r = OpenBytes(c.bytes, &e);
    if (c.error == MovieError::kNone) {
      ASSERT_TRUE(r) << MovieErrorName(e);
      const Decoded d = DecodeAll(*r, 64, 48);
      EXPECT_EQ(d.last, MovieOutput::kEnd);
      // A cut movie ends like a whole one, only with fewer than the 20 frames written.
      EXPECT_LT(d.codes.size(), 20u);
    } else {
      EXPECT_FALSE(r);
      // "no streams" may already fail in the container's own header check.
      if (c.error != MovieError::kNothingPlayable) {
        EXPECT_EQ(e, c.error) << MovieErrorName(e);
      } else {
        EXPECT_TRUE(e == MovieError::kNothingPlayable || e == MovieError::kNotAMovie) << MovieErrorName(e);
      }
    }
  }
}

TEST(MovieReaderTest, FilesComeOnlyFromBelowTheGameFolder) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("movie_reader_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "MOVIE");
  // Movie paths are looked up below this folder, so it must be set before the first one is opened.
  ASSERT_EQ(SetCurrentFolder(dir.string()), FileError::kNone);
  gamekit::MovieSpec spec;
  spec.frames = 3;
  ASSERT_TRUE(gamekit::WriteMovieFile((dir / "MOVIE" / "op.mpg").string(), spec));
  struct Case {
    std::string path;
    MovieError error;
  };
  // The file on disk is MOVIE/op.mpg, so the first two rows need either slash and any letter case
  // to work. The absolute path names that same existing file and is still reported as not found.
  const Case cases[] = {
      {"MOVIE\\OP.MPG", MovieError::kNone},
      {"movie/op.mpg", MovieError::kNone},
      {"MOVIE\\NONE.MPG", MovieError::kNotFound},
      {"..\\op.mpg", MovieError::kNotFound},
      {(dir / "MOVIE" / "op.mpg").string(), MovieError::kNotFound},
      {"", MovieError::kNotFound},
      {std::string(300, 'a'), MovieError::kNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    MovieError e = MovieError::kNone;
    auto bytes = OpenMovieFileBytes(c.path.c_str(), &e);
    // This holds for the successful rows too: opening must leave no error behind.
    EXPECT_EQ(e, c.error);
    if (c.error == MovieError::kNone) {
      auto r = MovieReader::Open(std::move(bytes), &e);
      ASSERT_TRUE(r);
      EXPECT_EQ(DecodeAll(*r, 32, 24).codes.size(), 3u);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace plat
