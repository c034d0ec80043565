// Frame hashes and a small PNG writer (8-bit RGB, zlib stream of stored blocks).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/gpu.h"
#include "platform/crc32.h"

namespace plat {

namespace {

// Sixteen independent 64-bit lanes (four vectors of four) over 128-byte blocks, each step a xor,
// a rotation and an add: no multiply, and four chains in flight, so the hash keeps up with
// reading the frame.
typedef uint64_t Lanes __attribute__((vector_size(32)));
constexpr int kLanes = 16;
constexpr size_t kBlock = kLanes * 8;

inline __attribute__((always_inline)) void Mix(Lanes& v, const uint8_t* p) {
  Lanes w;
  std::memcpy(&w, p, sizeof w);
  v ^= w;
  v = ((v << 29) | (v >> 35)) + w;
}

// The body is compiled twice, for AVX2 and for the baseline, and picked once by the processor.
// (No ifunc resolver: it runs before the sanitizers' runtimes are ready and crashes them.)
template <int kVariant>
inline __attribute__((always_inline)) void HashRowsBody(uint64_t state[kLanes], const uint8_t* bits,
                                                        int height, int pitch, size_t row_bytes) {
  Lanes a, b, c, d;
  std::memcpy(&a, state, 32);
  std::memcpy(&b, state + 4, 32);
  std::memcpy(&c, state + 8, 32);
  std::memcpy(&d, state + 12, 32);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    size_t i = 0;
    for (; i + kBlock <= row_bytes; i += kBlock) {
      Mix(a, row + i);
      Mix(b, row + i + 32);
      Mix(c, row + i + 64);
      Mix(d, row + i + 96);
    }
    if (i < row_bytes) {
      uint8_t tail[kBlock] = {};
      std::memcpy(tail, row + i, row_bytes - i);
      Mix(a, tail);
      Mix(b, tail + 32);
      Mix(c, tail + 64);
      Mix(d, tail + 96);
    }
  }
  std::memcpy(state, &a, 32);
  std::memcpy(state + 4, &b, 32);
  std::memcpy(state + 8, &c, 32);
  std::memcpy(state + 12, &d, 32);
}

__attribute__((target("avx2"))) void HashRowsAvx2(uint64_t state[kLanes], const uint8_t* bits,
                                                  int height, int pitch, size_t row_bytes) {
  HashRowsBody<1>(state, bits, height, pitch, row_bytes);
}

void HashRowsBaseline(uint64_t state[kLanes], const uint8_t* bits, int height, int pitch,
                      size_t row_bytes) {
  HashRowsBody<0>(state, bits, height, pitch, row_bytes);
}

void HashRows(uint64_t state[kLanes], const uint8_t* bits, int height, int pitch, size_t row_bytes) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  (avx2 ? HashRowsAvx2 : HashRowsBaseline)(state, bits, height, pitch, row_bytes);
}

}  // namespace

uint64_t GpuHashPixels(const uint8_t* bits, int width, int height, int pitch) {
  const uint64_t size = static_cast<uint64_t>(width) << 32 | static_cast<uint32_t>(height);
  uint64_t v[kLanes];
  for (int k = 0; k < kLanes; ++k) v[k] = 0x9E3779B97F4A7C15ull * (k + 1) ^ size;
  if (width > 0 && height > 0) HashRows(v, bits, height, pitch, static_cast<size_t>(width) * 4);
  uint64_t h = size;
  for (int k = 0; k < kLanes; ++k) {
    h = (h ^ v[k]) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 32);
}

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool WritePngFile(const std::string& path, const uint8_t* bits, int width, int height, int pitch) {
  if (bits == nullptr || width <= 0 || height <= 0 || pitch < width * 4) return false;
  // Rows of filter byte 0 and R, G, B.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(width * 3 + 1) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      raw.push_back(row[x * 4 + 2]);
      raw.push_back(row[x * 4 + 1]);
      raw.push_back(row[x * 4 + 0]);
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(raw.size() - pos, 65535);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  PutU32(z, b << 16 | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit, RGB, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace plat
