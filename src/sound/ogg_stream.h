// Ogg Vorbis input: the window onto a stream stored inside a larger file (a voice clip inside a
// voice archive) and the decode into 16-bit PCM.
//
// The window belongs to each OggStream and is the data source of its callbacks, so two streams
// never see each other's window. Without a window the callbacks read the whole source.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

class OggStream {
 public:
  // The callbacks' data source: an open file (or a memory image), and the window on it.
  struct Source {
    std::FILE* file = nullptr;
    const uint8_t* memory = nullptr;  // used when file is null
    uint64_t memory_size = 0;
    uint64_t memory_pos = 0;
    bool windowed = false;
    uint32_t base = 0;    // the stream's first byte
    uint32_t length = 0;  // the stream's length
  };

  // Window on file: bytes [base, base + length). CloseFunc will close the file.
  void SetWindow(std::FILE* file, uint32_t base, uint32_t length);
  // Window on a memory image (tests, fuzzing); nothing is closed.
  void SetMemoryWindow(const uint8_t* data, uint64_t size, uint32_t base, uint32_t length);
  void ClearWindow() { source_ = Source{}; }
  const Source& GetSource() const { return source_; }

  static size_t ReadFunc(void* dst, size_t size, size_t count, void* source);
  static int SeekFunc(void* source, ogg_int64_t offset, int origin);
  static int CloseFunc(void* source);
  static long TellFunc(void* source);
  static ov_callbacks Callbacks() { return ov_callbacks{ReadFunc, SeekFunc, CloseFunc, TellFunc}; }

  // Opens the decoder on the window (ov_open_callbacks). 0 on success, as ov_open_callbacks.
  // On failure the source is left open (the caller closes the file).
  int Open(OggVorbis_File* vf);

  // Zeroes size bytes of buffer and decodes into it (little-endian signed 16-bit, requests of at
  // most 4096 bytes). Returns the bytes written; *end = 1 when the decoder ran out (or failed)
  // before the buffer was full, else 0.
  int32_t FillPcm(OggVorbis_File* vf, uint8_t* buffer, int32_t size, int32_t* end);

  int32_t m_section = 0;  // the decoder's current logical stream

 private:
  Source source_;
};
