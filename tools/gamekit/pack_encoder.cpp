/*
 * Packs bytes into one of three kinds of stream and puts a size word in front that also carries
 * the mode. The LZSS path keeps a copy of the decoder's ring in step with the input: at each
 * position it looks for a long match, emits a reference or a literal, and only then moves the ring
 * and the hash chains over the bytes covered.
 */
#include "gamekit/pack_encoder.h"

#include <cstring>

namespace gamekit {
namespace {

constexpr uint32_t kRing = 4096;
constexpr uint32_t kMask = kRing - 1;
constexpr uint32_t kStart = 4078;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinMatch = 3;
constexpr int kHashBits = 14;
constexpr int kChainLimit = 128;

// Reads three bytes, so the caller must have them. Different triples can share a hash, which costs
// only time, as MatchLength compares the real bytes.
uint32_t Hash3(const uint8_t* p) {
  return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1u << kHashBits) - 1);
}

// Mirrors the decoder's ring so that every reference is checked against what the decoder will
// really see, including bytes that the reference itself produces.
class LzssWriter {
 public:
  LzssWriter(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {
    std::memset(m_Ring, 0, sizeof m_Ring);
    m_Head.assign(1u << kHashBits, -1);
    m_Prev.assign(size, -1);
  }

  std::vector<uint8_t> Run() {
    size_t i = 0;
    while (i < m_Size) {
      uint32_t pos = 0;
      size_t len = LongestMatch(i, &pos);
      if (len >= kMinMatch) {
        EmitReference(pos, len);
      } else {
        len = 1;
        EmitLiteral(m_Data[i]);
      }
      // Every byte of a match is entered, not just the first, so later matches can start inside
      // it.
      for (size_t k = 0; k < len; ++k) Advance(i + k);
      i += len;
    }
    return std::move(m_Out);
  }

 private:
  // How many bytes a reference to ring position pos would reproduce at data index i.
  size_t MatchLength(uint32_t pos, size_t i, size_t limit) const {
    size_t k = 0;
    for (; k < limit; ++k) {
      const uint32_t src = (pos + k) & kMask;
      const uint32_t ahead = (src - m_R) & kMask;  // distance from the write position
      // Within a reference the decoder has already rewritten the slots from m_R on, so those bytes
      // come from the input. With pos one before m_R and an a stored there, aaaa matches in full:
      // the first byte is from the ring, the others from what the reference itself produced.
      const uint8_t c = ahead < k ? m_Data[i + ahead] : m_Ring[src];
      if (c != m_Data[i + k]) break;
    }
    return k;
  }

  size_t LongestMatch(size_t i, uint32_t* bestPos) const {
    const size_t left = m_Size - i;
    const size_t limit = left < kMaxMatch ? left : kMaxMatch;
    if (limit < kMinMatch) return 0;
    size_t best = 0;
    auto consider = [&](uint32_t pos) {
      const size_t n = MatchLength(pos, i, limit);
      if (n > best) {
        best = n;
        *bestPos = pos;
      }
    };
    // The untouched zero start of the ring, and the write position itself.
    if (i < kRing) consider(m_R);
    int chain = 0;
    for (long j = m_Head[Hash3(m_Data + i)]; j >= 0 && chain < kChainLimit && best < limit;
         j = m_Prev[j], ++chain) {
      // Chains run from newest to oldest, so the first candidate 4096 or more bytes back ends the
      // search.
      if (i - static_cast<size_t>(j) >= kRing) break;
      // Input byte j went to ring slot (4078 + j) & 4095, so j = 18 lies in slot 0.
      consider((kStart + static_cast<uint32_t>(j)) & kMask);
    }
    return best;
  }

  void Advance(size_t i) {
    m_Ring[m_R] = m_Data[i];
    m_R = (m_R + 1) & kMask;
    if (i + kMinMatch <= m_Size) {
      const uint32_t h = Hash3(m_Data + i);
      m_Prev[i] = m_Head[h];
      m_Head[h] = static_cast<long>(i);
    }
  }

  // m_Items starts at 8, which opens the first flag byte. That byte is kept by index, because
  // growing m_Out may move its storage.
  void StartItem() {
    if (m_Items == 8 || m_Out.empty()) {
      m_FlagAt = m_Out.size();
      m_Out.push_back(0);
      m_Items = 0;
    }
  }
  void EmitLiteral(uint8_t c) {
    StartItem();
    m_Out[m_FlagAt] |= static_cast<uint8_t>(1u << m_Items++);
    m_Out.push_back(c);
  }
  void EmitReference(uint32_t pos, size_t len) {
    StartItem();
    // The flag bit stays 0, which marks a reference.
    ++m_Items;
    m_Out.push_back(static_cast<uint8_t>(pos & 0xFF));
    // Position 4078 (0xFEE) with length 5 becomes 0xEE 0xF2: the low eight bits, then the top four
    // beside length - 3.
    m_Out.push_back(static_cast<uint8_t>(((pos >> 4) & 0xF0) | (len - kMinMatch)));
  }

  const uint8_t* m_Data;
  size_t m_Size;
  uint8_t m_Ring[kRing];
  uint32_t m_R = kStart;
  std::vector<long> m_Head;
  std::vector<long> m_Prev;
  std::vector<uint8_t> m_Out;
  size_t m_FlagAt = 0;
  int m_Items = 8;
};

}  // namespace

std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size) {
  return LzssWriter(data, size).Run();
}

std::vector<uint8_t> EncodeLzssLiterals(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size; ++i) {
    if (i % 8 == 0) out.push_back(0xFF);
    out.push_back(data[i]);
  }
  return out;
}

std::vector<uint8_t> EncodeRunLength(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> literals;
  auto flush = [&] {
    if (literals.empty()) return;
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(literals.size()));
    out.insert(out.end(), literals.begin(), literals.end());
    literals.clear();
  };
  size_t i = 0;
  while (i < size) {
    size_t run = 1;
    while (i + run < size && run < 255 && data[i + run] == data[i]) ++run;
    // Shorter runs join the literals. Flushing first keeps the order: baaa gives 0 1 b, then 3 a.
    if (run >= 3) {
      flush();
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    literals.push_back(data[i++]);
    if (literals.size() == 255) flush();
  }
  flush();
  return out;
}

// Bit 31 marks run-length, bit 30 stored, and neither means LZSS; 5 stored bytes give 0x40000005.
uint32_t PackWord(PackMode mode, uint32_t size) {
  switch (mode) {
    case PackMode::RunLength: return 0x80000000u | (size & 0x7FFFFFFFu);
    case PackMode::Stored: return 0x40000000u | (size & 0x3FFFFFFFu);
    case PackMode::Lzss: break;
  }
  return size & 0x3FFFFFFFu;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

std::vector<uint8_t> Pack(PackMode mode, const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  AppendU32(out, PackWord(mode, static_cast<uint32_t>(size)));
  std::vector<uint8_t> body;
  switch (mode) {
    case PackMode::Lzss: body = EncodeLzss(data, size); break;
    case PackMode::RunLength: body = EncodeRunLength(data, size); break;
    case PackMode::Stored: body.assign(data, data + size); break;
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Pack(PackMode mode, const std::vector<uint8_t>& data) {
  return Pack(mode, data.data(), data.size());
}

}  // namespace gamekit
