// Picture paths and the effects gate.
#include "script/picture_path.h"

#include <cstdio>

#include "platform/codepage.h"
#include "save/options.h"
#include "script/script_state.h"
#include "shell/menu_strings.h"

namespace {

// The pictures that always come from the install folder.
constexpr const char* kInstalledPictures[] = {"SR001", "SR002", "SR003", "SR004",
                                              "SR005", "SR006", "SR007"};

uint8_t UpperAscii(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// The name has to match as a whole: "sr003" is found, while "SR0031" or "SR003" with an extension
// is not.
bool IsInstalledPicture(const char* name) {
  for (const char* p : kInstalledPictures) {
    if (MbsICmp(p, name) == 0) return true;
  }
  return false;
}

}  // namespace

int MbsICmp(const char* upper, const char* name) {
  char copy[kMbsICmpMax + 1];
  size_t n = 0;
  while (name[n] != '\0' && n < kMbsICmpMax) {
    const uint8_t c = static_cast<uint8_t>(name[n]);
    // A lead byte right before the NUL is copied as a single byte; taking two there would step
    // over the terminator and read on behind the name.
    if (plat::IsLeadByte(c) && name[n + 1] != '\0') {
      // With n at 254 a double-byte character would need bytes 254 and 255, one more than the 255
      // allowed, so it is left out whole.
      if (n + 2 > kMbsICmpMax) break;
      copy[n] = name[n];
      copy[n + 1] = name[n + 1];
      n += 2;
      continue;
    }
    copy[n++] = static_cast<char>(UpperAscii(c));
  }
  copy[n] = '\0';
  for (size_t i = 0;; ++i) {
    const uint8_t a = static_cast<uint8_t>(upper[i]);
    const uint8_t b = static_cast<uint8_t>(copy[i]);
    if (a != b) return a < b ? -1 : 1;
    if (a == '\0') return 0;
  }
}

bool MakeCgPath(char* out, size_t cap, const char* name) {
  if (out == nullptr || cap == 0) return false;
  if (name == nullptr) name = "";
  int written;
  if (g_InstCg == 1 || IsInstalledPicture(name)) {
    written = std::snprintf(out, cap, "%sCG\\%s", g_InstallDir, name);
  } else {
    written = std::snprintf(out, cap, "%s\\%s\\CG\\%s", g_DiscRoot,
                            g_DiscFolder != nullptr ? g_DiscFolder : "", name);
  }
  // snprintf returns the length the full path needs without its NUL, so a path of exactly cap
  // bytes is already cut.
  const bool fits = written >= 0 && static_cast<size_t>(written) < cap;
  for (size_t i = 0; out[i] != '\0'; ++i) {
    const uint8_t c = static_cast<uint8_t>(out[i]);
    if (plat::IsLeadByte(c)) {
      if (out[i + 1] == '\0') {
        // A lead byte whose trail byte was cut off by the room limit does not stay alone.
        if (!fits) out[i] = '\0';
        break;
      }
      // The trail byte is stepped over because it can have the value of an ASCII letter, and
      // raising it would turn the character into another one.
      ++i;
      continue;
    }
    out[i] = static_cast<char>(UpperAscii(c));
  }
  return fits;
}

int32_t GateTransitionTime(int32_t time) {
  if (time < 0) return time;
  if (g_EffectSpeed != 0 && !IsSkipping()) return time;
  return 0;
}

void CgPathOrEmpty(char out[kCgPathSize], const char* name) {
  if (!MakeCgPath(out, kCgPathSize, name)) out[0] = '\0';
}
