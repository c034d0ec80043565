#include "shell/pack_decoder.h"

#include <cstring>

namespace {
constexpr uint32_t kRingMask = 4095;
constexpr uint32_t kRingStart = 4078;  // ring size minus the longest reference

// The most that one flag byte's eight items produce, and how far a wide reference copy may
// write past its own end.
constexpr size_t kGroupOutput = 8 * 18;
constexpr size_t kCopySlack = 24;
// A whole flag byte's items need at most this many source bytes.
constexpr size_t kGroupInput = 1 + 8 * 2;

inline void Copy8(uint8_t* to, const uint8_t* from) {
  uint64_t v;
  std::memcpy(&v, from, 8);
  std::memcpy(to, &v, 8);
}

inline uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void Store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// For a pattern of period d < 8 held in its low d bytes: the multiplier that repeats it through a
// whole word (no carries: the copies do not overlap).
constexpr uint64_t kRepeat[8] = {0,
                                 0x0101010101010101ull,
                                 0x0001000100010001ull,
                                 0x0000000001000001ull | 1ull << 48,
                                 0x0000000100000001ull,
                                 0x0000010000000001ull,
                                 0x0001000000000001ull,
                                 0x0100000000000001ull};

// The pattern of period d started r bytes later: its low d bytes rotated down by r.
inline uint64_t Rotated(uint64_t pattern, uint32_t d, uint32_t r) {
  if (r == 0) return pattern;
  const uint64_t mask = (uint64_t{1} << (8 * d)) - 1;
  return ((pattern >> (8 * r)) | (pattern << (8 * (d - r)))) & mask;
}

// The distance back from output byte `produced` to the byte that ring position pos holds: the
// ring's write position is kRingStart + produced, so pos was written dist bytes ago (1..4096).
inline uint32_t Distance(size_t produced, uint32_t pos) {
  return ((kRingStart + static_cast<uint32_t>(produced) - pos - 1) & kRingMask) + 1;
}

// A reference of n bytes (3..18) from dist bytes back, all of them already produced, with at
// least kCopySlack writable bytes at o. Bytes past o + n are written too, and later overwritten.
inline uint8_t* CopyReference(uint8_t* o, uint32_t dist, uint32_t n) {
  const uint8_t* s = o - dist;
  if (dist >= 8) {
    // Each 8-byte step reads only bytes produced before it.
    Copy8(o, s);
    Copy8(o + 8, s + 8);
    Copy8(o + 16, s + 16);
  } else {
    // The output repeats the dist bytes before o: three words of that pattern, built in
    // registers (the bytes read past the pattern lie inside the output and are not used).
    const uint64_t pattern = Load8(s) & ((uint64_t{1} << (8 * dist)) - 1);
    const uint64_t repeat = kRepeat[dist];
    Store8(o, pattern * repeat);
    Store8(o + 8, Rotated(pattern, dist, 8 % dist) * repeat);
    Store8(o + 16, Rotated(pattern, dist, 16 % dist) * repeat);
  }
  return o + n;
}

// A reference's two bytes: how far back it reads from output byte `produced`, and its length.
struct Reference {
  uint32_t dist, length;
};
inline Reference ReadReference(const uint8_t* p, size_t produced) {
  return {Distance(produced, p[0] | (p[1] & 0xF0u) << 4), (p[1] & 0x0Fu) + 3};
}

// A reference byte by byte; bytes from before the start of the output are the ring's initial
// zeros.
inline uint8_t* CopyReferenceBytes(uint8_t* o, const uint8_t* out0, uint32_t dist, size_t n) {
  size_t produced = static_cast<size_t>(o - out0);
  for (size_t k = 0; k < n; ++k, ++produced) {
    o[k] = produced >= dist ? out0[produced - dist] : 0;
  }
  return o + n;
}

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
//
// The ring always holds the last 4,096 bytes produced (zeros before the start), so the output
// itself serves as the window: a ring position is a distance back into the output. While a
// whole flag byte's items fit in what is left of both buffers they are decoded without checks;
// the last items go one at a time with every bound checked.
PackResult PackDecoder::DecodeLzss(size_t size) {
  const uint8_t* const src = m_Source;
  const size_t length = m_SourceLength;
  uint8_t* const out0 = m_Dest;
  uint8_t* const end = out0 + size;
  uint8_t* o = out0;
  size_t rp = 0;

  while (length - rp >= kGroupInput && static_cast<size_t>(end - o) >= kGroupOutput + kCopySlack) {
    uint32_t flags = src[rp++];
    if (flags == 0xFF) {
      Copy8(o, src + rp);
      o += 8;
      rp += 8;
      continue;
    }
    for (int k = 0; k < 8; ++k, flags >>= 1) {
      if (flags & 1) {
        *o++ = src[rp++];
        continue;
      }
      const Reference ref = ReadReference(src + rp, static_cast<size_t>(o - out0));
      rp += 2;
      if (ref.dist <= static_cast<size_t>(o - out0)) {
        o = CopyReference(o, ref.dist, ref.length);
      } else {
        o = CopyReferenceBytes(o, out0, ref.dist, ref.length);
      }
    }
  }

  PackResult result = PackResult::Ok;
  uint32_t flags = 0;  // at a flag-byte boundary
  while (o < end) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (rp >= length) {
        result = PackResult::Truncated;
        break;
      }
      flags = src[rp++] | 0xFF00u;
    }
    if (flags & 1) {
      if (rp >= length) {
        result = PackResult::Truncated;
        break;
      }
      *o++ = src[rp++];
      continue;
    }
    if (length - rp < 2) {
      result = PackResult::Truncated;
      break;
    }
    const Reference ref = ReadReference(src + rp, static_cast<size_t>(o - out0));
    rp += 2;
    const size_t left = static_cast<size_t>(end - o);
    o = CopyReferenceBytes(o, out0, ref.dist, ref.length < left ? ref.length : left);
  }
  m_ReadPos = rp;
  m_Count = static_cast<size_t>(o - out0);
  return result;
}
