/*
 * Builds the effect files as byte vectors in memory; writing them to disk is left to the caller.
 * CurveOf fills the tables that ToneCurveFile lays out, and TonePack appends that same layout once
 * per set behind its header. Animations and rules go through the picture record writers instead.
 */
#include "gamekit/effect_files.h"

#include <algorithm>
#include <climits>

#include "gamekit/pack_writer.h"

namespace gamekit {
namespace {

constexpr size_t kIdentBytes = 20;
constexpr int kSlots = 64;
constexpr size_t kSlotBytes = 20;

void Append(Bytes& out, const std::array<uint8_t, 256>& table) {
  out.insert(out.end(), table.begin(), table.end());
}

}  // namespace

ToneCurve IdentityCurve() {
  auto same = [](int v) { return static_cast<uint8_t>(v); };
  return CurveOf(same, same, same);
}

ToneCurve CurveOf(const std::function<uint8_t(int)>& r, const std::function<uint8_t(int)>& g,
                  const std::function<uint8_t(int)>& b) {
  ToneCurve c;
  // The functions are asked for levels 0..255 only, once each in rising order.
  for (int v = 0; v < 256; ++v) {
    c.r[v] = r(v);
    c.g[v] = g(v);
    c.b[v] = b(v);
  }
  return c;
}

Bytes ToneCurveFile(const ToneCurve& curve) {
  Bytes out;
  Append(out, curve.r);
  Append(out, curve.g);
  Append(out, curve.b);
  return out;
}

Bytes TonePack(const std::vector<std::pair<std::string, ToneCurve>>& sets,
               const TonePackOptions& options) {
  Bytes out(kIdentBytes, 0);
  // A longer ident is cut at 20 bytes; a shorter one leaves zeros behind it.
  std::copy_n(options.ident.begin(), std::min(options.ident.size(), kIdentBytes), out.begin());
  // INT64_MIN lies outside the i32 range, so it can mean "not given" while 0 remains a count a
  // test can store. Two sets give -2, stored as FE FF FF FF.
  const int64_t stored =
      options.storedCount == INT64_MIN ? -static_cast<int64_t>(sets.size()) : options.storedCount;
  AppendU32(out, static_cast<uint32_t>(stored));
  // All 64 slots are written even when unused, so the curves start at 20 + 4 + 64 * 20 = 1304 and
  // set j at 1304 + 768 * j.
  for (int j = 0; j < kSlots; ++j) {
    Bytes slot(kSlotBytes, 0);
    if (j < static_cast<int>(sets.size())) {
      const std::string& name = sets[size_t(j)].first;
      // Stops at 19 bytes so the slot's last byte stays 0. Only name bytes are inverted: "A" is
      // stored as BE, then plain zeros.
      for (size_t i = 0; i < name.size() && i + 1 < kSlotBytes; ++i) {
        slot[i] = static_cast<uint8_t>(~static_cast<uint8_t>(name[i]));
      }
    }
    out.insert(out.end(), slot.begin(), slot.end());
  }
  for (const auto& set : sets) {
    const Bytes curve = ToneCurveFile(set.second);
    out.insert(out.end(), curve.begin(), curve.end());
  }
  return out;
}

Bytes FrameAnimation(const std::vector<Image>& frames, PackMode mode) {
  Bytes out;
  // No count or index is written; the records simply follow one another in frame order.
  for (const Image& frame : frames) {
    const Bytes record = IafRecordOf(frame, 0, 0, mode);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

Bytes RuleBmp(int32_t width, int32_t height,
              const std::function<uint8_t(int32_t, int32_t)>& value) {
  Image image = SolidImage(width, height, 0, true);
  for (int32_t y = 0; y < height; ++y) {
    // Row 0 of the rule goes to the last image row, row 47 of a 48-row picture.
    for (int32_t x = 0; x < width; ++x) image.Mask(x, height - 1 - y) = value(x, y);
  }
  return MaskBmp(image);
}

Bytes RulePicture(int32_t width, int32_t height,
                  const std::function<uint8_t(int32_t, int32_t)>& value, PackMode mode) {
  return IafRecord(RuleBmp(width, height, value), IafWords{}, mode);
}

}  // namespace gamekit
