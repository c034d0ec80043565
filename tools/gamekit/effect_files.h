// Writers of the effect files: tone curves ("CG\%s.AMP"), the tone-curve pack "CG\TCP.TPF",
// frame animations (picture records back to back in one ".IAF" file) and rule pictures (8-bit
// pictures whose bytes are the rule values, in a picture record).
//
// Raw escapes (the pack's identification and count, cut files) let tests write damaged files.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamekit/pack_encoder.h"
#include "gamekit/picture_writer.h"

namespace gamekit {

using Bytes = std::vector<uint8_t>;

// A curve set: red, green and blue tables of 256 entries each.
struct ToneCurve {
  std::array<uint8_t, 256> r{}, g{}, b{};
};
// Every table the identity.
ToneCurve IdentityCurve();
// Each table from its own function of the input level.
ToneCurve CurveOf(const std::function<uint8_t(int)>& r, const std::function<uint8_t(int)>& g,
                  const std::function<uint8_t(int)>& b);

// The 768 bytes of an AMP file (red, green, blue).
Bytes ToneCurveFile(const ToneCurve& curve);

struct TonePackOptions {
  std::string ident = "VESKA_TCPAC_IDENT";  // written into bytes 0..17 (NUL-padded)
  int64_t storedCount = INT64_MIN;          // the i32 at 20; INT64_MIN: minus the set count
};
// The pack: the named sets in slot order (names stored inverted, at most 19 bytes each).
Bytes TonePack(const std::vector<std::pair<std::string, ToneCurve>>& sets,
               const TonePackOptions& options = {});

// One file of frames: each frame a loose picture record, back to back.
Bytes FrameAnimation(const std::vector<Image>& frames, PackMode mode = PackMode::Lzss);

// The 8-bit picture of a rule: value(x, y) for x, y counted from the top of the picture. The rule
// wipe reads the picture's rows as they lie in memory (the bottom row first) as the screen's rows
// from the top, so RulePicture stores them flipped: the wipe then follows value(x, y) on screen.
Bytes RuleBmp(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& value);
// The same in a picture record, for "CG\<name>.IAF".
Bytes RulePicture(int32_t width, int32_t height,
                  const std::function<uint8_t(int32_t, int32_t)>& value,
                  PackMode mode = PackMode::Lzss);

}  // namespace gamekit
