/*
 * Binds the layout arrays of settings screen 2 and their counts into one table object.
 */
#include "screens/config_page2_layout.h"

using namespace config_layout;

const PageTables g_Config2Tables = {kRects2, kPictures2, kTypes2, kConfig2Controls, kGroups2,
                                    kConfig2Groups};
