// The label texts the table code hands to its controls, and the rule that places a label in its
// control.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kChoiceTextCount = 10;
constexpr int kChoiceTextSize = 96;
constexpr int kRowTextCount = 32;
constexpr int kRowTextSize = 128;
constexpr int kLabelSize = 256;  // the text field of a text button or a text row

// The text-button labels, taken in the order of the text buttons of a table (the choice
// commands write them).
extern char g_ChoiceTexts[kChoiceTextCount][kChoiceTextSize];
// Static rows and combo-box items, taken in the order of the rows of a table: a text, or the
// digit codes of a number row.
extern char g_RowTexts[kRowTextCount][kRowTextSize];
// How many digit codes a number row takes from its row (the combo boxes set it).
extern int32_t g_ComboGlyphCount;

// Copies a label of at most cap bytes of src into dst (kLabelSize bytes), NUL-terminated and cut
// on a character boundary; null src gives "".
void CopyLabel(char* dst, const char* src, size_t cap);

struct LabelPos {
  int32_t x, y;
};
// Where a label of n bytes drawn at font size s goes in a w x h control: free = w - (s + 2) x
// (n / 2); horizontal 0 left, 1 max(free, 0) / 2, 2 max(free, 0); vertical 0 top, 1 (h - s) / 2,
// 2 h - s (negative when the font is higher than the control: the drawing clips it).
LabelPos PlaceLabel(int32_t w, int32_t h, int32_t s, size_t n, int32_t hAlign, int32_t vAlign);
