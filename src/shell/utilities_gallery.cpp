// The gallery tables: how many pictures each gallery group holds and where each group starts
// among the absolute picture indices.
#include "shell/utilities.h"

constexpr int32_t g_GalleryPictureCounts[kGalleryGroupCount] = {
    8, 6, 6, 7, 5, 6, 8, 6, 7, 5,  //
    6, 6, 5, 7, 8, 6, 6, 5, 7, 6,  //
    7, 5, 6, 6, 8, 7, 6, 5, 6, 7,  //
    6, 7, 6, 5, 6, 8, 6, 7, 6, 5,  //
    5, 6, 7, 6, 6, 5, 7, 6, 8, 6,  //
    6, 6, 7, 5, 6, 6, 8, 7, 6, 5,  //
    7, 6, 5, 6, 6, 7, 6, 5, 6, 8,  //
    7, 6, 6, 8,
};

namespace {
constexpr int SumOfCounts() {
  int sum = 0;
  for (int32_t c : g_GalleryPictureCounts) sum += c;
  return sum;
}
// Stops the build when an edited count no longer agrees with the total.
static_assert(SumOfCounts() == kGalleryPictureTotal);
}  // namespace

int32_t g_GalleryStart[kGalleryGroupCount] = {};

// Must run before the lookups below, since until then every group starts at 0. The first counts 8,
// 6, 6 give the starts 0, 8, 14.
void BuildGalleryStart() {
  int32_t start = 0;
  for (int g = 0; g < kGalleryGroupCount; ++g) {
    g_GalleryStart[g] = start;
    start += g_GalleryPictureCounts[g];
  }
}

// Works with positions inside the group: group 1 covers 8 to 13, so current = 9 resumes at
// position 2, picture 10. After 13 the position equals the count and the search ends without
// wrapping round.
int NextSeenItem(int g, int current) {
  if (g < 0 || g >= kGalleryGroupCount) return -1;
  const int first = g_GalleryStart[g];
  const int count = g_GalleryPictureCounts[g];
  int pos = 0;
  if (current != -1) {
    if (current < first || current >= first + count) return -1;
    pos = current - first + 1;
  }
  for (; pos < count; ++pos) {
    if (g_CgSeen[first + pos] != 0) return first + pos;
  }
  return -1;
}

int NextUnlockedItem(int g, int current) {
  const int item = NextSeenItem(g, current);
  return item < 0 ? 0 : item;
}

// The ranges are half-open and adjoin, so an index fits one group at most: 14 belongs to group 2,
// not group 1.
int GalleryGroupOf(int item) {
  for (int g = 0; g < kGalleryGroupCount; ++g) {
    if (item >= g_GalleryStart[g] && item < g_GalleryStart[g] + g_GalleryPictureCounts[g]) return g;
  }
  return -1;
}
