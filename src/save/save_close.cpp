// Alone in its file: the shell's tests put a recorder in its place.
#include "save/save_file.h"

void CloseSaveFile() {
  g_SaveFile.Close();
  g_SaveFileKind = 0;
}
