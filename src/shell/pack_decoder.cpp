#include "shell/pack_decoder.h"

#include <cstring>

namespace {
constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingMask = kRingSize - 1;
constexpr uint32_t kRingStart = 4078;  // ring size minus the longest reference
}  // namespace

uint32_t PackedSize(uint32_t word) {
  if (word & kPackRunLength) return word & 0x7FFFFFFFu;
  return word & 0x3FFFFFFFu;
}

void PackDecoder::Set(const uint8_t* source, size_t sourceLength, uint8_t* destination,
                      size_t destinationRoom, uint32_t word) {
  SetBuffers(source, sourceLength, destination, destinationRoom);
  SetSize(word);
}

void PackDecoder::SetSize(uint32_t word) { m_Word = word; }

void PackDecoder::SetBuffers(const uint8_t* source, size_t sourceLength, uint8_t* destination,
                             size_t destinationRoom) {
  m_Source = source;
  m_SourceLength = source ? sourceLength : 0;
  m_Dest = destination;
  m_DestRoom = destination ? destinationRoom : 0;
}

PackResult PackDecoder::Decode() {
  m_ReadPos = 0;
  m_Count = 0;
  const size_t size = PackedSize(m_Word);
  if (size > m_DestRoom) return PackResult::NoRoom;

  PackResult result;
  if (m_Word & kPackRunLength) {
    result = DecodeRunLength(size);
  } else if (m_Word & kPackStored) {
    result = DecodeStored(size);
  } else {
    result = DecodeLzss(size);
  }
  if (result == PackResult::Truncated) {
    std::memset(m_Dest + m_Count, 0, size - m_Count);
  } else if (result == PackResult::Ok && m_ReadPos < m_SourceLength) {
    result = PackResult::Overlong;
  }
  return result;
}

// Runs: c != 0, v = c copies of v; 0, n, then n literal bytes.
PackResult PackDecoder::DecodeRunLength(size_t size) {
  bool cut = false;
  while (m_Count < size) {
    if (m_SourceLength - m_ReadPos < 2) return PackResult::Truncated;
    const uint8_t c = m_Source[m_ReadPos++];
    const uint8_t v = m_Source[m_ReadPos++];
    const size_t left = size - m_Count;
    if (c != 0) {
      const size_t n = c < left ? c : left;
      std::memset(m_Dest + m_Count, v, n);
      m_Count += n;
      cut |= n < c;
      continue;
    }
    const size_t avail = m_SourceLength - m_ReadPos;
    size_t n = v < left ? v : left;
    if (n > avail) {
      std::memcpy(m_Dest + m_Count, m_Source + m_ReadPos, avail);
      m_ReadPos += avail;
      m_Count += avail;
      return PackResult::Truncated;
    }
    std::memcpy(m_Dest + m_Count, m_Source + m_ReadPos, n);
    m_Count += n;
    cut |= n < v;
    // The bytes of a cut literal group still belong to the stream.
    m_ReadPos += v <= avail ? v : avail;
  }
  return cut ? PackResult::Overlong : PackResult::Ok;
}

PackResult PackDecoder::DecodeStored(size_t size) {
  const size_t n = size < m_SourceLength ? size : m_SourceLength;
  if (n) std::memcpy(m_Dest, m_Source, n);
  m_ReadPos = n;
  m_Count = n;
  return n < size ? PackResult::Truncated : PackResult::Ok;
}

// Flag byte: eight items, lowest bit first; 1 = a literal, 0 = a reference b0 b1 to the absolute
// ring position b0 | (b1 & 0xF0) << 4 with length (b1 & 15) + 3. Copies go byte by byte, so a
// reference may overlap what it produces; decoding ends at the size, also inside a reference.
PackResult PackDecoder::DecodeLzss(size_t size) {
  std::memset(m_Ring, 0, sizeof m_Ring);
  uint32_t r = kRingStart;
  uint32_t flags = 0;
  while (m_Count < size) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (m_ReadPos >= m_SourceLength) return PackResult::Truncated;
      flags = m_Source[m_ReadPos++] | 0xFF00u;
    }
    if (flags & 1) {
      if (m_ReadPos >= m_SourceLength) return PackResult::Truncated;
      const uint8_t c = m_Source[m_ReadPos++];
      m_Dest[m_Count++] = c;
      m_Ring[r] = c;
      r = (r + 1) & kRingMask;
      continue;
    }
    if (m_SourceLength - m_ReadPos < 2) return PackResult::Truncated;
    const uint32_t b0 = m_Source[m_ReadPos++];
    const uint32_t b1 = m_Source[m_ReadPos++];
    const uint32_t pos = b0 | (b1 & 0xF0u) << 4;
    const uint32_t length = (b1 & 0x0Fu) + 3;
    for (uint32_t k = 0; k < length && m_Count < size; ++k) {
      const uint8_t c = m_Ring[(pos + k) & kRingMask];
      m_Dest[m_Count++] = c;
      m_Ring[r] = c;
      r = (r + 1) & kRingMask;
    }
  }
  return PackResult::Ok;
}
