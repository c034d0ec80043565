// Ogg Vorbis input through a window of a file.
#include "sound/ogg_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// The source's own position (file or memory), -1 on failure.
int64_t Position(const OggStream::Source& s) {
  if (s.file) return std::ftell(s.file);
  return static_cast<int64_t>(s.memory_pos);
}

// Files refuse positions above INT32_MAX because fseek takes a long, which can be 32 bits wide. A
// memory position past the end is accepted; ReadRaw then gives 0 items.
bool SeekTo(OggStream::Source& s, int64_t pos) {
  if (pos < 0) return false;
  if (s.file) return pos <= INT32_MAX && std::fseek(s.file, static_cast<long>(pos), SEEK_SET) == 0;
  s.memory_pos = static_cast<uint64_t>(pos);
  return true;
}

// Counts whole items like fread. size must not be 0, since the memory branch divides by it;
// ReadFunc turns that case away.
size_t ReadRaw(OggStream::Source& s, void* dst, size_t size, size_t count) {
  if (s.file) return std::fread(dst, size, count, s.file);
  if (!s.memory || s.memory_pos >= s.memory_size) return 0;
  const uint64_t items = std::min<uint64_t>(count, (s.memory_size - s.memory_pos) / size);
  std::memcpy(dst, s.memory + s.memory_pos, static_cast<size_t>(items * size));
  s.memory_pos += items * size;
  return static_cast<size_t>(items);
}

}  // namespace

// Starts from an empty Source so that no memory window is left over. The decoder's close callback
// closes the file.
void OggStream::SetWindow(std::FILE* file, uint32_t base, uint32_t length) {
  source_ = Source{};
  source_.file = file;
  source_.windowed = true;
  source_.base = base;
  source_.length = length;
}

// Keeps only the pointer, so the data must stay valid while the decoder reads it.
void OggStream::SetMemoryWindow(const uint8_t* data, uint64_t size, uint32_t base, uint32_t length) {
  source_ = Source{};
  source_.memory = data;
  source_.memory_size = size;
  source_.windowed = true;
  source_.base = base;
  source_.length = length;
}

size_t OggStream::ReadFunc(void* dst, size_t size, size_t count, void* source) {
  auto& s = *static_cast<Source*>(source);
  if (size == 0 || count == 0) return 0;
  if (s.windowed) {
    const int64_t pos = Position(s);
    // Added in 64 bits, as base plus length can exceed 32.
    const uint64_t end = static_cast<uint64_t>(s.base) + s.length;
    if (pos < static_cast<int64_t>(s.base) || static_cast<uint64_t>(pos) >= end) return 0;
    // Cuts the read at the window's end. With base 1004 and length 5000 the end is 6004, so at
    // position 6000 a request for 4096 single bytes gives 4.
    count = static_cast<size_t>(std::min<uint64_t>(count, (end - static_cast<uint64_t>(pos)) / size));
    if (count == 0) return 0;
  }
  return ReadRaw(s, dst, size, count);
}

// Offsets count from the window, so the decoder sees a file of its own. With base 1004 and length
// 5000, SEEK_END with offset 0 goes to 6004, which TellFunc reports as 5000.
int OggStream::SeekFunc(void* source, ogg_int64_t offset, int origin) {
  auto& s = *static_cast<Source*>(source);
  int64_t target;
  if (origin == SEEK_SET) {
    target = (s.windowed ? static_cast<int64_t>(s.base) : 0) + offset;
  } else if (origin == SEEK_END) {
    const int64_t end = s.windowed ? static_cast<int64_t>(s.base) + s.length
                        : s.file ? -1
                                 : static_cast<int64_t>(s.memory_size);
    if (end < 0) {  // a plain file: its own end
      return std::fseek(s.file, static_cast<long>(offset), SEEK_END) == 0 ? 0 : -1;
    }
    target = end + offset;
  } else if (origin == SEEK_CUR) {
    const int64_t pos = Position(s);
    if (pos < 0) return -1;
    target = pos + offset;
  } else {
    return -1;
  }
  return SeekTo(s, target) ? 0 : -1;
}

int OggStream::CloseFunc(void* source) {
  auto& s = *static_cast<Source*>(source);
  int r = 0;
  if (s.file) r = std::fclose(s.file);
  // Cleared so that a second close does not close the same file again.
  s.file = nullptr;
  return r;
}

long OggStream::TellFunc(void* source) {
  auto& s = *static_cast<Source*>(source);
  const int64_t pos = Position(s);
  if (pos < 0) return -1;
  return static_cast<long>(s.windowed ? pos - static_cast<int64_t>(s.base) : pos);
}

int OggStream::Open(OggVorbis_File* vf) {
  // The file may stand anywhere, for instance behind a length just read, so a window is entered at
  // its start. Without a window, decoding begins at the current position.
  if (source_.windowed) SeekTo(source_, source_.base);
  // The decoder keeps the address of source_, so this object must not move or go away while vf is
  // open.
  return ov_open_callbacks(&source_, vf, nullptr, 0, Callbacks());
}

// Decodes 16-bit signed little-endian samples until size bytes are filled or the source gives no
// more, and returns the bytes filled. If the data ends exactly at size, end stays 0 and the next
// call returns 0 with end 1.
int32_t OggStream::FillPcm(OggVorbis_File* vf, uint8_t* buffer, int32_t size, int32_t* end) {
  if (size <= 0) {
    if (end) *end = 0;
    return 0;
  }
  // Bytes behind a short result are thus silence.
  std::memset(buffer, 0, static_cast<size_t>(size));
  if (end) *end = 0;
  int32_t filled = 0;
  while (filled < size) {
    const int want = std::min<int32_t>(4096, size - filled);
    // A hole in the stream (OV_HOLE) counts as its end, as any decoder error does.
    const long got = ov_read(vf, reinterpret_cast<char*>(buffer + filled), want, 0, 2, 1, &m_section);
    if (got <= 0) {
      if (end) *end = 1;
      return filled;
    }
    filled += static_cast<int32_t>(got);
  }
  return filled;
}
