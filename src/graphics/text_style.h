// The engine's current text style, and one text-drawing request of the text layers.
#pragma once
#include <cstdint>

struct TextStyle {
  int32_t fontIndex = 0;
  int32_t size = 0;
  int32_t weight = 0;
  uint32_t colour = 0;
  uint32_t shadowColour = 0;
};

constexpr int kTextRecordTextSize = 1024;

struct TextRecord {
  char text[kTextRecordTextSize] = {};  // NUL-terminated
  int32_t x = 0, y = 0;
  int32_t fontSize = 0;
  int32_t fontIndex = 0;
  int32_t weight = 0;
  int32_t alignH = 0;  // 0 left, 1 centred, 2 right
  int32_t alignV = 0;  // 0 top, 1 centred, 2 bottom
  uint32_t colour = 0;
  uint32_t shadowColour = 0;
};
// Only ever passed in memory, never stored: its size binds nothing beyond these fields.
static_assert(sizeof(TextRecord) == kTextRecordTextSize + 9 * 4);
