// The save and load screens' paging and key moves.
#include <vector>

#include "platform/input.h"
#include "screens/save_load.h"

namespace save_load_nav {

namespace {

constexpr int kQuickPage = 5;

// From sel, steps of step (mod n) up to n - 1 times, the first used slot; sel when none.
int Skip(int sel, int step, int n, int steps, bool (*used)(int, const void*), const void* ctx) {
  int s = sel;
  for (int k = 0; k < steps; ++k) {
    s = ((s + step) % n + n) % n;
    if (used(s, ctx)) return s;
  }
  return sel;
}

}  // namespace

int NextPage(int page, int dir, bool load, const int32_t hasData[5], bool quick) {
  if (!load) {
    if (page < 0 || page >= kQuickPage) return 0;
    return (page + (dir > 0 ? 1 : 4)) % kQuickPage;
  }
  std::vector<int> pages;
  for (int p = 0; p < kQuickPage; ++p) {
    if (hasData[p] != 0) pages.push_back(p);
  }
  if (quick) pages.push_back(kQuickPage);
  if (pages.empty()) return page;
  const int n = static_cast<int>(pages.size());
  for (int i = 0; i < n; ++i) {
    if (pages[i] == page) return pages[((i + (dir > 0 ? 1 : -1)) % n + n) % n];
  }
  return dir > 0 ? pages.front() : pages.back();
}

int MoveSelection(int layout, int sel, uint32_t vk, bool load, bool (*used)(int, const void*),
                  const void* ctx) {
  const bool grid = layout != 0;
  const int n = grid ? 50 : 10;
  if (sel < 0 || sel >= n) sel = 0;
  int step = 0;
  switch (vk) {
    case plat::kVkLeft: step = grid ? -1 : 5; break;
    case plat::kVkRight: step = grid ? 1 : 5; break;
    case plat::kVkUp: step = grid ? -10 : -1; break;
    case plat::kVkDown: step = grid ? 10 : 1; break;
    default: return sel;
  }
  const bool horizontal = vk == plat::kVkLeft || vk == plat::kVkRight;
  if (!load) return ((sel + step) % n + n) % n;
  if (!grid && horizontal) {
    const int to = (sel + step) % n;
    return used(to, ctx) ? to : sel;
  }
  // Up and down of the grid stay in the column (five cells); the rest go over every slot.
  const int steps = grid && !horizontal ? 4 : n - 1;
  return Skip(sel, step, n, steps, used, ctx);
}

}  // namespace save_load_nav
