#include "graphics/thumbnail_shrink.h"

#include <algorithm>
#include <vector>

namespace {

// Along one axis, source pixel i covers [i * d, (i + 1) * d) and destination pixel j covers
// [j * s, (j + 1) * s) of the same line: the overlaps are whole numbers and add up to s for
// every destination pixel.
struct AxisWeights {
  std::vector<int32_t> first;    // first source pixel of destination pixel j
  std::vector<int32_t> count;    // source pixels it takes
  std::vector<uint32_t> offset;  // where its weights start in weights
  std::vector<uint32_t> weights;

  AxisWeights(int32_t s, int32_t d) : first(d), count(d), offset(d) {
    for (int32_t j = 0; j < d; ++j) {
      const int64_t lo = int64_t{j} * s, hi = lo + s;
      const auto i0 = static_cast<int32_t>(lo / d);
      const auto i1 = static_cast<int32_t>((hi + d - 1) / d);
      first[j] = i0;
      count[j] = i1 - i0;
      offset[j] = static_cast<uint32_t>(weights.size());
      for (int32_t i = i0; i < i1; ++i) {
        const int64_t a = std::max<int64_t>(lo, int64_t{i} * d);
        const int64_t b = std::min<int64_t>(hi, int64_t{i + 1} * d);
        weights.push_back(static_cast<uint32_t>(b - a));
      }
    }
  }
};

// floor(n / d) for n * d < 2^64 (n at most 256 d, d below 2^28) by one multiplication: m = floor(2^64 / d) + 1 errs by less
// than n / 2^64 < 1 / d, which never reaches the next whole number.
constexpr uint64_t kExactBelow = uint64_t{1} << 28;  // n <= 256 d keeps n * d below 2^64

struct Divider {
  uint64_t d, m;
  explicit Divider(uint64_t divisor) : d(divisor), m(divisor > 1 ? ~uint64_t{0} / divisor + 1 : 0) {}
  uint64_t operator()(uint64_t n) const {
    if (d <= 1) return n;
    if (d >= kExactBelow) return n / d;
    return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * m) >> 64);
  }
};

}  // namespace

void ResizeAreaAverage(const BmpView& src, int32_t sw, int32_t sh, uint8_t* dst, ptrdiff_t pitch,
                       int32_t dw, int32_t dh) {
  sw = std::min(sw, src.width);
  sh = std::min(sh, src.height);
  if (src.bits == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 ||
      src.bytesPerPixel < 3) {
    return;
  }
  const AxisWeights cols(sw, dw), rows(sh, dh);
  const size_t bpp = static_cast<size_t>(src.bytesPerPixel);
  const size_t lineBytes = static_cast<size_t>(sw) * bpp;
  const Divider divide(uint64_t{static_cast<uint32_t>(sw)} * static_cast<uint32_t>(sh));
  const uint64_t half = (uint64_t{static_cast<uint32_t>(sw)} * static_cast<uint32_t>(sh)) / 2;
  // The source rows of one destination row summed by their weights, column by column.
  std::vector<uint64_t> line(lineBytes);
  for (int32_t j = 0; j < dh; ++j) {
    std::fill(line.begin(), line.end(), 0);
    const uint32_t* wv = rows.weights.data() + rows.offset[j];
    for (int32_t r = 0; r < rows.count[j]; ++r) {
      const uint8_t* s = src.Row(rows.first[j] + r);
      const uint64_t w = wv[r];
      for (size_t k = 0; k < lineBytes; ++k) line[k] += s[k] * w;
    }
    uint8_t* out = dst + pitch * j;
    for (int32_t c = 0; c < dw; ++c, out += 4) {
      const uint32_t* wc = cols.weights.data() + cols.offset[c];
      const uint64_t* p = line.data() + static_cast<size_t>(cols.first[c]) * bpp;
      uint64_t b = 0, g = 0, rr = 0;
      for (int32_t i = 0; i < cols.count[c]; ++i, p += bpp) {
        b += p[0] * wc[i];
        g += p[1] * wc[i];
        rr += p[2] * wc[i];
      }
      out[0] = static_cast<uint8_t>(divide(b + half));
      out[1] = static_cast<uint8_t>(divide(g + half));
      out[2] = static_cast<uint8_t>(divide(rr + half));
      out[3] = 255;
    }
  }
}
