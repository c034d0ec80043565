// TextFile: the game's line-oriented text files (the options file, the voice list) through a
// 1024-byte buffer. CR LF in the file is a single LF in memory.
//
// Reading: only a CR followed by LF ends a line (the CR becomes the LF, a NUL follows); a bare LF
// is an ordinary byte. A line is cut after max bytes (the destination needs max + 1), the rest
// comes with the next call. At the end of the file the pending bytes (maybe none) are the last
// line; the call after that returns null.
//
// Writing goes to a temporary file beside the target that replaces it only when Close succeeds,
// so a failed or interrupted rewrite leaves the old file whole. Each LF of the text is written as
// CR LF; the buffer is flushed once 1023 or more bytes are in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/files.h"

class TextFile {
 public:
  static constexpr int kRead = 0;
  static constexpr int kCreate = 1;

  TextFile() = default;
  ~TextFile();  // a file open for writing and not closed is dropped (the old file stays)
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Mode 0 opens an existing file for reading, mode 1 starts the replacement of the file. Any
  // other mode opens nothing and reports whether a file is open from before.
  bool Open(const char* name, int mode, plat::PathOrigin origin = plat::PathOrigin::kGame);
  // The destination, or null (write mode, not open, a read error, after the end).
  char* ReadLine(char* dest, int max);
  // Number of source bytes taken (the text's length); 0 when not open for writing.
  int Write(const char* text);
  // Write mode: true only when every byte reached the disk and the file was replaced.
  bool Close();

  // Test hook: receives the size of every buffer written to the file.
  void SetChunkLogForTest(std::vector<size_t>* log) { m_ChunkLog = log; }

 private:
  bool Flush();

  plat::File m_File;
  plat::AtomicWriter m_Writer;
  uint8_t m_Buffer[1024] = {};
  uint32_t m_Count = 0;  // read: bytes in the buffer, 0xFFFFFFFF after the end; write: last Write
  uint32_t m_Pos = 0;    // read: position in the buffer; write: bytes buffered
  int m_Mode = -1;
  bool m_WriteFailed = false;
  std::vector<size_t>* m_ChunkLog = nullptr;
};
