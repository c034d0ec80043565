/*
 * Tests leaf names by a linear search of a fixed table, and holds two globals that start out as no
 * system image and no remembered name.
 */
#include "graphics/picture_names.h"

#include <cstring>

const char* const g_SystemImageNames[kSystemImageCount] = {
    "___MSGDLG512", "___MSGDLG", "WAKU00", "WAKU01", "WAKU10", "WAKU11",
    "WAKU20",       "WAKU21",    "WAKU_S", "BLOGWB", "BLOGWP", "WAKUB_BASE",
};

int32_t g_SystemImage = 0;
char g_LastImageName[kPictureNameSize] = {};

void ClearLastImageName() { g_LastImageName[0] = '\0'; }

bool IsSystemImageName(const char* leaf) {
  for (const char* name : g_SystemImageNames) {
    if (std::strcmp(leaf, name) == 0) return true;
  }
  return false;
}
