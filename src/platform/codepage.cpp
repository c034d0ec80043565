// CP932 boundaries and conversions through iconv, one set of descriptors per thread.
#include "platform/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <bit>
#include <cstring>
#include <vector>

namespace plat {
namespace {

constexpr const char* kCp932 = "CP932";
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

enum Direction { kCp932ToUtf8, kUtf8ToCp932, kCp932ToUtf32, kDirections };

// The descriptors of one thread, opened on first use and closed when the thread ends.
struct Converters {
  iconv_t cd[kDirections];
  Converters() {
    for (iconv_t& c : cd) c = reinterpret_cast<iconv_t>(-1);
  }
  ~Converters() {
    for (iconv_t c : cd)
      if (c != reinterpret_cast<iconv_t>(-1)) iconv_close(c);
  }
  iconv_t Get(Direction d) {
    if (cd[d] == reinterpret_cast<iconv_t>(-1)) {
      static constexpr const char* kTo[kDirections] = {"UTF-8", kCp932, kUtf32};
      static constexpr const char* kFrom[kDirections] = {kCp932, "UTF-8", kCp932};
      cd[d] = iconv_open(kTo[d], kFrom[d]);
    } else {
      iconv(cd[d], nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    }
    return cd[d];
  }
};

thread_local Converters t_converters;

// The length of the CP932 character at in[p] as the game walks text.
size_t Cp932CharLength(std::string_view in, size_t p) {
  return IsLeadByte(static_cast<uint8_t>(in[p])) && p + 1 < in.size() ? 2 : 1;
}

// The length of the (possibly malformed or unmapped) UTF-8 sequence at in[p]: its lead byte and
// the continuation bytes that follow it, up to the length the lead byte announces.
size_t Utf8SequenceLength(std::string_view in, size_t p) {
  const uint8_t lead = static_cast<uint8_t>(in[p]);
  size_t want = 1;
  if (lead >= 0xC2 && lead <= 0xDF) want = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) want = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) want = 4;
  size_t n = 1;
  while (n < want && p + n < in.size() && (static_cast<uint8_t>(in[p + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Runs the conversion of direction d over in, appending to *out. skip gives the length of the
// character that could not be converted at a position; replacement (the bytes of '?' in the
// target encoding) goes out in its place, or with fail the conversion stops and returns false.
bool Convert(Direction d, std::string_view in, std::vector<char>* out,
             size_t (*skip)(std::string_view, size_t), std::string_view replacement, bool fail) {
  out->clear();
  iconv_t cd = t_converters.Get(d);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  size_t pos = 0;
  size_t used = 0;
  out->resize(in.size() * 4 + 16);
  while (pos < in.size()) {
    char* src = const_cast<char*>(in.data() + pos);
    size_t src_left = in.size() - pos;
    char* dst = out->data() + used;
    size_t dst_left = out->size() - used;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    const int err = errno;
    pos = in.size() - src_left;
    used = out->size() - dst_left;
    if (r != static_cast<size_t>(-1)) break;
    if (err == E2BIG) {
      out->resize(out->size() * 2);
      continue;
    }
    if (err != EILSEQ && err != EINVAL) return false;
    if (fail) return false;
    if (out->size() - used < replacement.size()) out->resize(out->size() * 2);
    std::memcpy(out->data() + used, replacement.data(), replacement.size());
    used += replacement.size();
    pos += skip(in, pos);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out->resize(used);
  return true;
}

}  // namespace

size_t Cp932PrefixLength(std::string_view text, size_t n) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t w = Cp932CharLength(text, i);
    if (i + w > n) break;
    i += w;
  }
  return i;
}

void TruncateCp932(std::string* s, size_t n) { s->resize(Cp932PrefixLength(*s, n)); }

bool IsTrailByteAt(std::string_view text, size_t i) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t w = Cp932CharLength(text, pos);
    if (pos + w > i) return w == 2 && i == pos + 1;
    pos += w;
  }
  return false;
}

bool Cp932ToUtf8(std::string_view in, std::string* out, Unconvertible mode) {
  std::vector<char> buf;
  out->clear();
  if (!Convert(kCp932ToUtf8, in, &buf, Cp932CharLength, "?", mode == Unconvertible::kFail))
    return false;
  out->assign(buf.begin(), buf.end());
  return true;
}

std::string Cp932ToUtf8(std::string_view in) {
  std::string out;
  Cp932ToUtf8(in, &out, Unconvertible::kReplace);
  return out;
}

bool Utf8ToCp932(std::string_view in, std::string* out, Unconvertible mode) {
  std::vector<char> buf;
  out->clear();
  if (!Convert(kUtf8ToCp932, in, &buf, Utf8SequenceLength, "?", mode == Unconvertible::kFail))
    return false;
  out->assign(buf.begin(), buf.end());
  return true;
}

std::string Utf8ToCp932(std::string_view in) {
  std::string out;
  Utf8ToCp932(in, &out, Unconvertible::kReplace);
  return out;
}

bool Cp932ToUtf32(std::string_view in, std::u32string* out, Unconvertible mode) {
  static constexpr char32_t kQuestion = U'?';
  std::vector<char> buf;
  out->clear();
  if (!Convert(kCp932ToUtf32, in, &buf, Cp932CharLength,
               std::string_view(reinterpret_cast<const char*>(&kQuestion), sizeof kQuestion),
               mode == Unconvertible::kFail))
    return false;
  out->resize(buf.size() / sizeof(char32_t));
  std::memcpy(out->data(), buf.data(), out->size() * sizeof(char32_t));
  return true;
}

std::u32string Cp932ToUtf32(std::string_view in) {
  std::u32string out;
  Cp932ToUtf32(in, &out, Unconvertible::kReplace);
  return out;
}

}  // namespace plat
