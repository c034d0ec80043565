/*
 * Fetches a 768-byte curve set by name, either from a file of its own or from the shared pack,
 * into a buffer the caller supplies. Both loaders turn away a name that fails ToneNameIsPlain
 * before opening anything, and both report failure as 0, so a caller can try one and then the
 * other. The pack reader writes to the caller's buffer only once the whole set has been read.
 */
#include "graphics/tone_curves.h"

#include <cstring>
#include <string>

#include "platform/files.h"

uint8_t g_ToneCurve[kToneCurveSize] = {};

namespace {

using plat::FileError;

int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                              uint32_t(p[3]) << 24);
}

bool Open(plat::File& file, const std::string& path) {
  return file.Open(path.c_str(), plat::PathOrigin::kData, plat::OpenMode::kRead) ==
         FileError::kNone;
}

}  // namespace

bool ToneNameIsPlain(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  if (std::strpbrk(name, "\\/:") != nullptr) return false;
  return std::strstr(name, "..") == nullptr;
}

size_t LoadToneCurveFile(const char* name, uint8_t* buffer) {
  if (!ToneNameIsPlain(name) || buffer == nullptr) return 0;
  plat::File file;
  if (!Open(file, std::string("CG\\") + name + ".AMP")) return 0;
  size_t got = 0;
  if (file.Read(buffer, kToneCurveSize, &got) != FileError::kNone) return 0;
  return got;
}

int LoadToneCurveFromPack(const char* name, uint8_t* buffer) {
  if (!ToneNameIsPlain(name) || buffer == nullptr) return 0;
  const size_t nameLength = std::strlen(name);
  plat::File file;
  if (!Open(file, "CG\\TCP.TPF")) return 0;
  uint8_t head[kTonePackHeaderSize + 4];
  if (file.ReadExact(head, sizeof(head)) != FileError::kNone) return 0;
  if (std::memcmp(head, kTonePackIdent, kTonePackIdentSize) != 0) return 0;
  // Widened to 64 bits before the sign flips, so the lowest 32-bit value cannot overflow. A stored
  // -3 means three sets.
  const int64_t sets = -static_cast<int64_t>(ReadI32(head + kTonePackHeaderSize));
  if (sets <= 0 || sets >= kTonePackSlots) return 0;
  for (int64_t j = 0; j < sets; ++j) {
    uint8_t slot[kTonePackNameSize];
    if (file.ReadExact(slot, sizeof(slot)) != FileError::kNone) return 0;
    for (uint8_t& b : slot) {
      // A zero byte is the terminator and stays as it is.
      if (b != 0) b = static_cast<uint8_t>(~b);
    }
    const size_t length = strnlen(reinterpret_cast<const char*>(slot), sizeof(slot));
    if (length != nameLength || std::memcmp(slot, name, length) != 0) continue;
    uint8_t set[kToneCurveSize];
    const int64_t at = static_cast<int64_t>(kTonePackSetsAt) + j * int64_t(kToneCurveSize);
    // Leaves the name table for good, which is fine since both outcomes return. Slot 2 seeks to
    // 1304 + 2 * 768 = 2840.
    if (file.Seek(at, plat::SeekFrom::kStart) != FileError::kNone) return 0;
    if (file.ReadExact(set, sizeof(set)) != FileError::kNone) return 0;
    std::memcpy(buffer, set, sizeof(set));
    return 1;
  }
  return 0;
}
