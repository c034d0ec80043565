/*
 * Reads and writes text through one buffer whose two counters change meaning with the open mode.
 * Open resets them and sets the mode, which ReadLine and Write check before they touch the buffer.
 * A failed write is only remembered along the way and Close turns it into an abort, so callers
 * must look at what Close returns.
 */
#include "shell/text_file.h"

namespace {
constexpr uint32_t kAtEnd = 0xFFFFFFFFu;
constexpr uint32_t kFlushAt = 1023;
}  // namespace

TextFile::~TextFile() {
  if (m_Mode == kCreate) m_Writer.Abort();
}

bool TextFile::Open(const char* name, int mode, plat::PathOrigin origin) {
  if (mode != kRead && mode != kCreate) return m_Mode >= 0;
  if (m_Mode >= 0) Close();
  m_Count = 0;
  m_Pos = 0;
  m_WriteFailed = false;
  if (mode == kRead) {
    if (m_File.Open(name, origin, plat::OpenMode::kRead) != plat::FileError::kNone) return false;
  } else {
    if (m_Writer.Begin(name, origin) != plat::FileError::kNone) return false;
  }
  m_Mode = mode;
  return true;
}

char* TextFile::ReadLine(char* dest, int max) {
  if (m_Mode != kRead || m_Count == kAtEnd) return nullptr;
  if (max <= 0) {
    dest[0] = '\0';
    return dest;
  }
  int n = 0;
  for (;;) {
    // Open leaves both counters at 0, so the first call lands here and fills the buffer.
    if (m_Pos >= m_Count) {
      size_t got = 0;
      if (m_File.Read(m_Buffer, sizeof m_Buffer, &got) != plat::FileError::kNone) return nullptr;
      if (got == 0) {
        dest[n] = '\0';
        m_Count = kAtEnd;
        return dest;
      }
      m_Count = static_cast<uint32_t>(got);
      m_Pos = 0;
    }
    const char c = static_cast<char>(m_Buffer[m_Pos++]);
    // The CR is looked for in dest, not in the buffer, so a pair split across two reads still ends
    // the line.
    if (c == '\n' && n > 0 && dest[n - 1] == '\r') {
      dest[n - 1] = '\n';
      dest[n] = '\0';
      return dest;
    }
    dest[n++] = c;
    if (n >= max) {
      dest[n] = '\0';
      return dest;
    }
  }
}

bool TextFile::Flush() {
  if (m_Pos == 0) return true;
  if (m_ChunkLog) m_ChunkLog->push_back(m_Pos);
  if (m_Writer.Write(m_Buffer, m_Pos) != plat::FileError::kNone) m_WriteFailed = true;
  m_Pos = 0;
  return !m_WriteFailed;
}

int TextFile::Write(const char* text) {
  if (m_Mode != kCreate) return 0;
  int taken = 0;
  while (text[taken] != '\0') {
    while (text[taken] != '\0' && m_Pos < kFlushAt) {
      // With 1022 bytes held, an LF adds two and fills the buffer to exactly 1024; a higher
      // kFlushAt could overrun it.
      if (text[taken] == '\n') m_Buffer[m_Pos++] = '\r';
      m_Buffer[m_Pos++] = static_cast<uint8_t>(text[taken++]);
    }
    // The rest is flushed before returning, so Close finds nothing left in the buffer.
    Flush();
  }
  m_Count = static_cast<uint32_t>(taken);
  return taken;
}

bool TextFile::Close() {
  const int mode = m_Mode;
  m_Mode = -1;
  if (mode == kRead) {
    m_File.Close();
    return true;
  }
  if (mode != kCreate) return false;
  if (m_WriteFailed) {
    m_Writer.Abort();
    return false;
  }
  return m_Writer.Commit() == plat::FileError::kNone;
}
