// The byte sources of the container reader: a file of the game folder through the files layer,
// or a buffer.
#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/movie_reader.h"

namespace plat {
namespace {

// The longest path a script may name (the game's own limit of 260 characters with the NUL); a
// longer one is refused rather than cut, so it never names another file.
constexpr size_t kMaxMoviePath = 259;

class FileBytes final : public MovieBytes {
 public:
  // Takes over the already opened file. The calls below go straight to it, and a FileError becomes
  // the -1 or false that MovieBytes asks for.
  explicit FileBytes(File file) : file_(std::move(file)) {}
  int Read(uint8_t* buf, int n) override {
    size_t got = 0;
    // An error must stay distinct from the end of the file: it gives -1, while a successful read
    // of nothing gives 0.
    if (file_.Read(buf, static_cast<size_t>(n), &got) != FileError::kNone) return -1;
    return static_cast<int>(got);
  }
  bool SeekTo(int64_t offset) override {
    return file_.Seek(offset, SeekFrom::kStart) == FileError::kNone;
  }
  int64_t Size() override {
    int64_t size = -1;
    return file_.Size(&size) == FileError::kNone ? size : -1;
  }
  int64_t Position() override { return file_.Tell(); }

 private:
  File file_;
};

// Borrows the buffer without copying it. pos_ stays within 0..size_, so size_ - pos_ cannot wrap
// below zero.
class MemoryBytes final : public MovieBytes {
 public:
  MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Read(uint8_t* buf, int n) override {
    // A negative n has to stop here, because the cast to size_t below would turn it into a huge
    // count.
    if (n <= 0 || pos_ >= size_) return 0;
    // With 10 bytes, pos_ at 8 and n of 4, two bytes are copied and the next read returns 0.
    const size_t take = std::min(static_cast<size_t>(n), size_ - pos_);
    std::memcpy(buf, data_ + pos_, take);
    pos_ += take;
    return static_cast<int>(take);
  }
  bool SeekTo(int64_t offset) override {
    // The end itself is a valid target. A refused seek leaves pos_ where it was.
    if (offset < 0 || static_cast<uint64_t>(offset) > size_) return false;
    pos_ = static_cast<size_t>(offset);
    return true;
  }
  int64_t Size() override { return static_cast<int64_t>(size_); }
  int64_t Position() override { return static_cast<int64_t>(pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<MovieBytes> OpenMovieFileBytes(const char* game_path, MovieError* error) {
  MovieError e = MovieError::kNone;
  std::unique_ptr<MovieBytes> out;
  // strnlen looks at no more than 260 bytes: a path of 259 passes, one of 260 or more is refused.
  if (game_path == nullptr || game_path[0] == '\0' || strnlen(game_path, kMaxMoviePath + 1) > kMaxMoviePath) {
    e = MovieError::kNotFound;
  } else {
    File f;
    const FileError fe = f.Open(game_path, PathOrigin::kData, OpenMode::kRead);
    if (fe == FileError::kNone) {
      out = std::make_unique<FileBytes>(std::move(f));
    } else {
      // A path the files layer refuses is reported like a missing one; other open errors become
      // kUnreadable.
      e = (fe == FileError::kNotFound || fe == FileError::kRefused) ? MovieError::kNotFound
                                                                     : MovieError::kUnreadable;
    }
  }
  // Written on success too, as kNone, so the caller does not keep an old error.
  if (error != nullptr) *error = e;
  return out;
}

std::unique_ptr<MovieBytes> MovieMemoryBytes(const uint8_t* data, size_t size) {
  return std::make_unique<MemoryBytes>(data, size);
}

const char* MovieErrorName(MovieError e) {
  switch (e) {
    case MovieError::kNone: return "none";
    case MovieError::kNotFound: return "not found";
    case MovieError::kUnreadable: return "unreadable";
    case MovieError::kNotAMovie: return "not a movie";
    case MovieError::kNothingPlayable: return "nothing playable";
    case MovieError::kTooLarge: return "too large";
    case MovieError::kNoDecoder: return "no decoder";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace plat
