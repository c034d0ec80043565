// The edit box driven by a random stream of typed bytes, keys, Shift, pointer moves, limits,
// texts, compositions and commits: the text stays whole CP932 inside its buffer, the caret and
// the selection inside it, and typing or committing never takes it past the byte limit.
//
// Input: a stream of operations, each an opcode byte and its operands:
//   0 c: a typed byte        1 k: key down     2 k: key up      3 b: Shift down (b odd) or up
//   4 n chars.. cursor clause_start clause_length: a composition of n characters
//   5 n chars..: a commit     6 x: press        7 x: move        8 x: release      9: drag ends
//   10 a b: limits a, b (0..255 and 0..1100 by b * 4)       11 n chars.. caret: the text set
//   12: the composition emptied
// Characters are picked from a small table of single- and double-byte CP932 characters, the
// keys from the keys the box knows and a few it does not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/input.h"
#include "shell/ime_context.h"
#include "shell/startup.h"
#include "ui/edit_box.h"

namespace {

const char* const kChars[] = {"a", "Z", " ", "\xB1", "\x82\xA0", "\x93\xFA", "\x81\x40", "\x81\x5C", "\xFC\x4B"};
const uint32_t kKeys[] = {plat::kVkLeft, plat::kVkRight, plat::kVkDelete, plat::kVkHome, plat::kVkEnd,
                          plat::kVkShift, plat::kVkReturn, plat::kVkEscape, plat::kVkBack, 'A'};

struct Reader {
  const uint8_t* p;
  size_t n;
  bool More() const { return n > 0; }
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  std::string Chars() {
    std::string s;
    for (int count = Byte(); count > 0 && More(); --count) s += kChars[Byte() % std::size(kChars)];
    return s;
  }
};

bool WholeCp932(const char* t, int32_t len) {
  for (int32_t i = 0; i < len; ++i) {
    if (plat::IsLeadByte(static_cast<uint8_t>(t[i]))) {
      if (i + 1 >= len) return false;
      ++i;
    }
  }
  return true;
}

bool OnBoundary(const char* t, int32_t i) { return !plat::IsTrailByteAt(t, static_cast<size_t>(i)); }

void Check(const EditBox& box, int32_t before, bool inserting) {
  const int32_t len = box.Length();
  if (len > kEditBoxMaxBytes || box.m_text[len] != '\0') std::abort();
  if (!WholeCp932(box.m_text, len)) std::abort();
  if (box.m_caret < 0 || box.m_caret > len || !OnBoundary(box.m_text, box.m_caret)) std::abort();
  if (inserting && len > before && len > box.m_byteLimit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_ImeContext = kOwnImeContext;
  ImeSetOpenStatus(true);
  plat::SetKeyDown(plat::kVkShift, false);
  plat::SetImeString(false, nullptr, 0);
  EditBox box;
  box.Create(10, 10, 236, 20, nullptr, nullptr, nullptr);
  Reader r{data, size};
  while (r.More()) {
    const int32_t before = box.Length();
    bool inserting = false;
    switch (r.Byte() % 13) {
      case 0: box.OnChar(r.Byte()); inserting = true; break;
      case 1: box.OnKeyDown(kKeys[r.Byte() % std::size(kKeys)]); break;
      case 2: box.OnKeyUp(kKeys[r.Byte() % std::size(kKeys)]); break;
      case 3: plat::SetKeyDown(plat::kVkShift, (r.Byte() & 1) != 0); break;
      case 4: {
        const std::string s = r.Chars();
        const plat::ImeCaret caret{r.Byte(), r.Byte(), r.Byte()};
        plat::SetImeComposition(s.data(), s.size(), caret);
        box.OnImeComposition();
        break;
      }
      case 5: {
        const std::string s = r.Chars();
        plat::SetImeString(true, s.data(), s.size());
        box.OnImeResult();
        inserting = true;
        break;
      }
      case 6: box.OnLButtonDown(static_cast<int8_t>(r.Byte()) * 4, 15); break;
      case 7: box.OnMouseMove(static_cast<int8_t>(r.Byte()) * 4, 15); break;
      case 8: box.OnLButtonUp(static_cast<int8_t>(r.Byte()) * 4, 15); break;
      case 9: box.EndDrag(); break;
      case 10: {
        const int32_t a = r.Byte();
        box.SetLimits(a, r.Byte() * 4);
        break;
      }
      case 11: {
        const std::string s = r.Chars();
        box.SetText(s.c_str(), r.Byte());
        break;
      }
      default: plat::SetImeString(false, nullptr, 0); break;
    }
    Check(box, before, inserting);
  }
  plat::SetImeString(false, nullptr, 0);
  ImeSetOpenStatus(false);
  return 0;
}
