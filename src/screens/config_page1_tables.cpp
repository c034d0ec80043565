/*
 * Binds the layout arrays of settings screen 1 into one table object and holds the group lookup
 * that settings screen 2 also uses.
 */
#include "screens/config_page1_layout.h"

using namespace config_layout;

const PageTables g_Config1Tables = {kRects1, kPictures1, kTypes1, kConfig1Controls, kGroups1,
                                    kConfig1Groups};

// The loop stops at the first group starting beyond i, so groups must be sorted by first index.
int GroupOf(const PageTables& tables, int i, int* k) {
  int group = -1;
  for (int g = 0; g < tables.groupCount && tables.groups[g].first <= i; ++g) group = g;
  *k = group >= 0 ? i - tables.groups[group].first : 0;
  return group;
}
