// PackDecoder: unpacks data headed by a 32-bit size word (run-length, stored or LZSS).
//
// Size word: bit 31 set = run-length, size in bits 0-30; else bit 30 set = stored, size in bits
// 0-29; else LZSS (4096-byte ring, zero-filled, write position 4078, references of 3 to 18 bytes),
// size in bits 0-29.
//
// The decoder knows the length of the source and the room of the destination: it never reads past
// the one nor writes past the other. Decode() writes exactly the announced size (zero-filling what a
// short source could not give) and tells the caller how the stream ended.
#pragma once
#include <cstddef>
#include <cstdint>

enum class PackResult : uint8_t {
  Ok,         // the size was written and the stream used up exactly
  Truncated,  // the source ended first; the rest of the size is zero-filled
  NoRoom,     // the destination is smaller than the size; nothing written
  Overlong,   // the size was written, but source bytes were left over or a last run was cut
};

constexpr uint32_t kPackRunLength = 0x80000000u;
constexpr uint32_t kPackStored = 0x40000000u;

// The unpacked size a size word announces: what to allocate and what Decode() writes.
uint32_t PackedSize(uint32_t word);

class PackDecoder {
 public:
  void Set(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationRoom,
           uint32_t word);
  void SetSize(uint32_t word);
  void SetBuffers(const uint8_t* source, size_t sourceLength, uint8_t* destination,
                  size_t destinationRoom);
  PackResult Decode();

  size_t Consumed() const { return m_ReadPos; }  // source bytes used by the last Decode
  size_t Written() const { return m_Count; }     // bytes produced by the stream (before zero-fill)

 private:
  PackResult DecodeRunLength(size_t size);
  PackResult DecodeStored(size_t size);
  PackResult DecodeLzss(size_t size);

  const uint8_t* m_Source = nullptr;
  size_t m_SourceLength = 0;
  uint8_t* m_Dest = nullptr;
  size_t m_DestRoom = 0;
  uint32_t m_Word = 0;
  size_t m_ReadPos = 0;
  size_t m_Count = 0;
};
