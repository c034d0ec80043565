// Weak stand-ins for globals that the linked folders read but whose owners are not linked into
// these tests yet. A real definition, when it is linked, takes precedence.
#pragma once
#include <cstdint>

__attribute__((weak)) uint8_t g_CgViewerResult = 0;  // the picture viewer's answer (screens)
__attribute__((weak)) int32_t g_OptAutoMCur = 0;     // AUTOMCUR option (options file)
