// The backlog screen's page arithmetic, hit test and page buffer, and the reset of the ring.
#include <cstring>

#include "platform/codepage.h"
#include "save/options.h"
#include "script/image.h"
#include "text/backlog_wnd.h"

// Works out which ring entries a page covers, where the scroll thumb stands and what a point hits,
// and rereads a page's text from the script image. The functions share g_BacklogView and the
// ring's write index and wrap flag, read through accessors that turn out-of-range values into 0.
// BacklogOpen sets per_page before it asks for the thumb size and stores that size for
// BacklogThumbPos. BacklogFormatPage fills the three arrays here for BacklogDrawPage.
char g_BacklogPage[kBacklogPageLines][kBacklogLineBytes];
int32_t g_BacklogEntryFirst[kBacklogPerPage];
int32_t g_BacklogEntryLines[kBacklogPerPage];

namespace {

BacklogView& View() { return g_BacklogView; }
int32_t Write() { return g_BacklogWrite < 0 || g_BacklogWrite > 199 ? 0 : g_BacklogWrite; }
bool Wrapped() { return g_BacklogWrapped != 0; }
int32_t PerPage() { return View().per_page < 0 || View().per_page > kBacklogPerPage ? 0 : View().per_page; }
// Accepts negative indexes too, where % alone would keep the sign: with 200 entries, -3 becomes
// 197.
int32_t Ring(int32_t i) { return ((i % kBacklogEntries) + kBacklogEntries) % kBacklogEntries; }

}  // namespace

bool BacklogPaged() { return Wrapped() || Write() > PerPage(); }

int32_t BacklogNewestTop() {
  const int32_t t = Write() - PerPage();
  // A negative start reaches back over the ring's end only after a wrap: N 3 with 8 per page gives
  // -5 + 200 = 195.
  if (t >= 0) return t;
  return Wrapped() ? t + kBacklogEntries : 0;
}

int32_t BacklogOldestTop() { return Wrapped() ? Ring(Write() + 1) : 0; }

int32_t BacklogThumbSize() {
  const int32_t v = PerPage(), n = Write();
  int32_t l = kBacklogBarRange;
  // Paged without a wrap means n > v, so n is not zero. 40 entries at 8 per page give 8 * 500 / 40
  // = 100; a wrapped ring gives 20.
  if (v != 0 && BacklogPaged()) l = Wrapped() ? v * kBacklogBarRange / kBacklogEntries : v * kBacklogBarRange / n;
  return l < 16 ? 16 : l;
}

int32_t BacklogThumbPos() {
  const int32_t l = View().thumb_length, n = Write(), v = PerPage(), t = Ring(View().top);
  if (l >= kBacklogBarRange) return 0;
  if (!Wrapped()) return n - v > 0 ? (kBacklogBarRange - l) * t / (n - v) : 0;
  // Distance from the write index forward to the top. With a thumb of 20, the newest top N - 8
  // gives 192, hence 192 * 480 / 192 = 480, the lowest position.
  const int32_t d = t > n ? t - n : t - n + kBacklogEntries;
  return kBacklogEntries - v > 0 ? d * (kBacklogBarRange - l) / (kBacklogEntries - v) : 0;
}

void BacklogScrollUp(int32_t k) {
  BacklogView& view = View();
  const int32_t t = Ring(view.top);
  // A step at least this long stops at the oldest page instead of running on into the newest
  // entries. Wrapped with N 50, top 5 and step 8 give 197.
  const int32_t distance = Ring(t - BacklogOldestTop());
  if (distance <= k || (!Wrapped() && Write() <= k)) {
    view.top = BacklogOldestTop();
  } else {
    view.top = Ring(t - k);
  }
}

void BacklogScrollDown(int32_t k) {
  BacklogView& view = View();
  const int32_t t = Ring(view.top);
  const int32_t newest = BacklogNewestTop();
  const int32_t distance = Wrapped() ? Ring(newest - t) : newest - t;
  view.top = k >= distance ? newest : Ring(t + k);
}

int32_t BacklogHitTest(int32_t x, int32_t y) {
  const bool bar_y = y >= 50 && y <= 549;
  // During a drag the pointer may leave the bar sideways, so only y counts: 50 gives 101, 549
  // gives 600.
  if (View().drag != 0) return bar_y && BacklogPaged() ? y + 51 : 0;
  if (x >= 0 && x <= 143 && y >= 6) {
    // Rows are 73 pixels apart: y 79 gives r 1, code 2. A row without an entry falls through to
    // the tests below.
    const int32_t r = (y - 6) / 73;
    if (r < PerPage() && g_BacklogRing[Ring(View().top + r)].offset != 0) return r + 1;
  }
  if (x >= 761 && x <= 796 && y >= 4 && y <= 41) return kBacklogHitClose;
  const int32_t w = g_ScreenWidth;
  if (x >= w - 36 && x <= w - 5) {
    if (bar_y) return BacklogPaged() ? y + 51 : 0;
    if (x >= 761 && x <= 784) {
      if (y >= 555 && y <= 574) return kBacklogHitHalve;
      if (y >= 575 && y <= 594) return kBacklogHitDouble;
    }
  }
  return 0;
}

int32_t BacklogWheelStep() {
  const int32_t s = View().wheel_step;
  return s == 1 || s == 2 || s == 4 || s == 8 ? s : 2;
}

int BacklogNameCut(const char* name, int length) {
  if (length <= 10) return length;
  return plat::IsLeadByte(static_cast<uint8_t>(name[9])) ? 9 : 10;
}

// ---- The page buffer ----

namespace {

// The NUL-terminated string at pos, cut to 59 bytes on a character boundary; false at the end of
// the image or when the string has no NUL before it.
bool ReadItem(uint32_t* pos, char* dst) {
  uint32_t end = *pos;
  while (end < g_ScriptSize && g_ScriptBase[end] != 0) ++end;
  if (end >= g_ScriptSize) return false;
  const uint8_t* src = g_ScriptBase + *pos;
  const uint32_t len = end - *pos;
  uint32_t n = 0;
  while (n < len) {
    // A double-byte pair is taken whole: after 58 bytes it would make 60, over the limit of 59, so
    // the copy ends at 58.
    const uint32_t step = plat::IsLeadByte(src[n]) && n + 1 < len ? 2 : 1;
    if (n + step > kBacklogLineBytes - 1) break;
    n += step;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
  *pos = end + 1;
  return true;
}

bool Hidden(char c) { return c == 'N' || c == 'n' || c == 'W' || c == 'w' || c == '@'; }
bool Ends(char c) { return c == 0 || c == 'M' || c == 'm'; }

}  // namespace

void BacklogFormatPage(int32_t top, int32_t count) {
  std::memset(g_BacklogPage, 0, sizeof(g_BacklogPage));
  std::memset(g_BacklogEntryFirst, 0, sizeof(g_BacklogEntryFirst));
  std::memset(g_BacklogEntryLines, 0, sizeof(g_BacklogEntryLines));
  if (count > kBacklogPerPage) count = kBacklogPerPage;
  int32_t line = 0;
  for (int32_t e = 0; e < count && line < kBacklogPageLines; ++e) {
    const BacklogEntry& entry = g_BacklogRing[Ring(top + e)];
    g_BacklogEntryFirst[e] = line;
    // An entry that can't be read keeps a count of 0 and uses no buffer line, not even the
    // separator.
    if (entry.offset == 0 || entry.offset >= g_ScriptSize || g_ScriptBase == nullptr) continue;
    const bool choice = entry.kind != kBacklogMessage;
    uint32_t pos = entry.offset;
    int32_t taken = 0;
    char item[kBacklogLineBytes];
    while (taken < entry.lines && line < kBacklogPageLines && ReadItem(&pos, item)) {
      if (Ends(item[0])) break;
      if (!choice && (item[0] == 'V' || item[0] == 'v')) {
        // These six raw bytes may hold zeros, which ReadItem would take for string ends.
        pos += 6;  // archive and clip offset
        continue;
      }
      if (!choice && Hidden(item[0])) continue;
      std::memcpy(g_BacklogPage[line++], item, sizeof(item));
      ++taken;
    }
    g_BacklogEntryLines[e] = taken;
    ++line;  // the empty line after each entry
  }
}

void BacklogReset() {
  // per_page becomes 0 as well, so the page arithmetic sees no rows until BacklogOpen sets it.
  std::memset(&g_BacklogView, 0, sizeof(g_BacklogView));
  for (int i = 0; i < kBacklogEntries; ++i) BacklogClear(i);
  g_BacklogView.text_x = 384;
  g_BacklogView.line_height = 22;
  g_BacklogView.wheel_step = 2;
  g_BacklogView.reset_offset = static_cast<int32_t>(g_ScriptPc);
}
