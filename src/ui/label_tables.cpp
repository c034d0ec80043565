/*
 * Holds the shared label tables, copies labels without splitting a double-byte character, and
 * computes where a label sits in its control.
 */
#include "ui/label_tables.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/codepage.h"

char g_ChoiceTexts[kChoiceTextCount][kChoiceTextSize] = {};
char g_RowTexts[kRowTextCount][kRowTextSize] = {};
int32_t g_ComboGlyphCount = 0;

void CopyLabel(char* dst, const char* src, size_t cap) {
  dst[0] = '\0';
  if (src == nullptr) return;
  cap = std::min(cap, static_cast<size_t>(kLabelSize - 1));
  size_t n = 0;
  while (n < cap && src[n] != '\0') {
    const bool lead = plat::IsLeadByte(static_cast<uint8_t>(src[n]));
    // With cap 3 and two double-byte characters, the second lacks room for its trail and the copy
    // ends at 2 bytes.
    if (lead && (n + 1 >= cap || src[n + 1] == '\0')) break;
    n += lead ? 2 : 1;
  }
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

LabelPos PlaceLabel(int32_t w, int32_t h, int32_t s, size_t n, int32_t hAlign, int32_t vAlign) {
  // For w = 100, s = 16 and n = 8 this is 100 - 18 * 4 = 28: centred x is 14, right-aligned 28.
  const int64_t free = int64_t{w} - (int64_t{s} + 2) * static_cast<int64_t>(n / 2);
  const int64_t room = std::max<int64_t>(free, 0);
  int64_t px = 0, py = 0;
  if (hAlign == 1) px = room / 2;
  if (hAlign == 2) px = room;
  if (vAlign == 1) py = (int64_t{h} - s) / 2;
  if (vAlign == 2) py = int64_t{h} - s;
  return {static_cast<int32_t>(std::clamp<int64_t>(px, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(py, INT32_MIN, INT32_MAX))};
}
