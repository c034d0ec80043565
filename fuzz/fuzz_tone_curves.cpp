// Tone curves from damaged or hostile files: a curve file and the curve pack, looked up by the
// names the pack spells and applied to pictures, one of them the data itself taken as a picture.
//
// Input: a u16 length n, n bytes of "CG\A.AMP", and the rest as "CG\TCP.TPF".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gamekit/picture_writer.h"
#include "graphics/color_effects.h"
#include "graphics/tone_curves.h"

namespace {

// The name slot j of the pack as the data spells it (inverted bytes, up to a NUL or 20 bytes).
std::string PackName(const uint8_t* pack, size_t size, int j) {
  std::string name;
  const size_t at = 24 + size_t(j) * kTonePackNameSize;
  for (size_t i = 0; i < kTonePackNameSize && at + i < size; ++i) {
    const uint8_t b = pack[at + i];
    if (b == 0) break;
    name.push_back(static_cast<char>(~b));
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InScratch here("fuzz_tone_curves");
  if (size < 2) return 0;
  size_t n = size_t(data[0]) | size_t(data[1]) << 8;
  if (n > size - 2) n = size - 2;
  plat::CreateDirectories("CG");
  fuzz::WriteFile("CG/A.AMP", data + 2, n);
  const uint8_t* pack = data + 2 + n;
  const size_t packSize = size - 2 - n;
  fuzz::WriteFile("CG/TCP.TPF", pack, packSize);
  plat::ClearDirectoryCache();

  std::vector<uint8_t> picture =
      gamekit::PictureBytes(gamekit::GradientImage(7, 3, 0x102030, 0xF0E0D0, true));
  const std::string names[] = {"A", PackName(pack, packSize, 0), PackName(pack, packSize, 1), "B"};
  for (const std::string& name : names) ApplyEffect(name.c_str(), picture.data(), picture.size());
  uint8_t curve[kToneCurveSize];
  for (const std::string& name : names) LoadToneCurveFromPack(name.c_str(), curve);
  // The data as a picture of its own: whatever its header says, only the buffer is touched.
  std::vector<uint8_t> self(data, data + size);
  ApplyEffect("SEPIA", self.data(), self.size());
  ApplyEffect("A", self.data(), self.size());
  return 0;
}
