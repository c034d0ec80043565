/*
 * Assembles fuzz inputs by joining little-endian fields, tables and files made by the real
 * writers. Each public function returns named seeds for one target, mixing plain inputs with edge
 * cases such as a cut curve or a rectangle off the picture. The byte order is the contract with
 * the target: a field added or moved here shifts everything after it.
 */
#include "gamekit/effect_seeds.h"

#include <cstring>
#include <string>

#include "gamekit/effect_files.h"
#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"

namespace gamekit {
namespace {

// Keeps the low 16 bits only, so a part whose size is stored this way must stay under 65536 bytes.
Bytes U16(size_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

Bytes I32(int32_t v) {
  Bytes b(4);
  // Shifting the unsigned value keeps negative numbers well defined: -4 becomes FC FF FF FF.
  for (int i = 0; i < 4; ++i) b[size_t(i)] = static_cast<uint8_t>(uint32_t(v) >> (8 * i));
  return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

ToneCurve Warm() {
  return CurveOf([](int v) { return uint8_t(std::min(255, v + 30)); },
                 [](int v) { return uint8_t(v); }, [](int v) { return uint8_t(v * 3 / 4); });
}

// A saved table of three entries and its count, as fuzz_effect_command reads it.
Bytes Table() {
  // 32 entries of 48 bytes, then the count at offset 1536: 1540 bytes in all.
  Bytes table(32 * 48 + 4, 0);
  const struct {
    const char* name;
    int32_t length;
    const char* tone;
  } entries[] = {{"CH0", 3, "SEPIA"}, {"CGA", 3, "MONO"}, {"ALL", 3, "WARM"}};
  int i = 0;
  for (const auto& e : entries) {
    uint8_t* at = table.data() + 48 * i++;
    // Copied without the terminator; the zeroed table supplies it, as long as a name stays under 8
    // bytes.
    std::memcpy(at, e.name, std::strlen(e.name));
    std::memcpy(at + 8, e.tone, std::strlen(e.tone));
    std::memcpy(at + 44, I32(e.length).data(), 4);
  }
  std::memcpy(table.data() + 32 * 48, I32(3).data(), 4);
  return table;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

std::vector<FuzzSeed> ToneCurveSeeds() {
  const Bytes amp = ToneCurveFile(Warm());
  const Bytes pack = TonePack({{"A", IdentityCurve()}, {"YUUBE", Warm()}});
  // The length covers the AMP part only; the pack runs to the end of the input. The short seed's
  // 300 bytes end 44 entries into the green table.
  return {{"amp_and_pack", Cat({U16(amp.size()), amp, pack})},
          {"short_amp", Cat({U16(300), Bytes(amp.begin(), amp.begin() + 300), pack})},
          {"pack_only", Cat({U16(0), pack})}};
}

std::vector<FuzzSeed> EffectCommandSeeds() {
  return {{"channels_and_pictures", Cat({Table(), Text("/1:SEPIA/CGA:NEGA/2:MONO/0:WARM")})},
          {"all_cleared", Cat({Table(), Text("/A:NULL")})},
          {"removal", Cat({Table(), Text("/CGA:NONE/4:TDOWN/EV01:BLACK")})}};
}

std::vector<FuzzSeed> EffectPictureSeeds() {
  std::vector<Image> frames;
  for (uint32_t k = 0; k < 3; ++k) frames.push_back(SolidImage(16, 12, 0x203040 * (k + 1)));
  const Bytes animation = FrameAnimation(frames, PackMode::RunLength);
  // The cast wraps past 255: at (63, 47) the sum 299 becomes 43.
  const Bytes rule = RuleBmp(64, 48, [](int32_t x, int32_t y) { return uint8_t(x * 4 + y); });
  const Bytes picture = PictureBytes(GradientImage(16, 12, 0x102030, 0xF0E0D0));
  auto head = [&](int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Kind is the first argument but is written after the rectangle. The last two fields give the
    // lengths of animation and rule; the picture after them has none.
    return Cat({{3, 8}, U16(32), I32(x), I32(y), I32(w), I32(h), I32(kind), I32(2), I32(5),
                U16(animation.size()), U16(rule.size())});
  };
  return {{"cross", Cat({head(2, 1, 1, 10, 6), animation, rule, picture})},
          {"box", Cat({head(1, 0, 0, 16, 12), animation, rule, picture})},
          {"off_the_edge", Cat({head(2, 12, -4, 40, 40), animation, rule, picture})}};
}

}  // namespace gamekit
