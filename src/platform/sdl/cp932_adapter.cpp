/*
 * Both conversions run through one iconv loop that never stops at bad input and puts a replacement
 * in its place.
 */
#include "platform/sdl/cp932_adapter.h"

#include <iconv.h>

#include <cerrno>

namespace plat {
namespace {

std::string Convert(const char* to, const char* from, const std::string& in, const char* bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  char buf[256];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    // E2BIG only means buf is full, so the loop goes on with an empty one. A three-byte UTF-8
    // character that iconv rejects gives three "?", one per skipped byte.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += bad;  // an unconvertible or cut-off sequence: skip one byte
      ++src;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8Adapter(const std::string& cp932) {
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD");
}
std::string Utf8ToCp932Adapter(const std::string& utf8) {
  return Convert("CP932", "UTF-8", utf8, "?");
}

}  // namespace plat
