// The message box the layer draws itself: its layout, its pixels and its answers to keys and the
// mouse. Nothing here needs a display; the sdl backend shows the pixels in a window of its own and
// feeds the window's input back (sdl/sdl_msgbox_drawn.h).
//
// Layout (box coordinates, pixels):
//  - an optional icon (kMbIcon* of the type) at the top left, the text to its right;
//  - the text in lines: the caller's line feeds, and longer lines wrapped at the text width. A
//    double-byte character is never split; a run of single-byte characters breaks after its last
//    space when it has one; the closing marks 、。，．）」』！？ stay at the end of the line before
//    them. Lines past the text height are dropped and the last one kept ends with "…";
//  - a band along the bottom with the buttons of the type, in MessageBoxButtons order, at the
//    right, the first one focused.
//
// Keys (virtual keys, input.h): Enter and Space answer the focused button; Esc answers as closing
// the box does (MessageBoxCloseAnswer); Y and N answer Yes and No when the box has them; Tab,
// Left and Right move the focus. Mouse: a left press on a button focuses and holds it, the release
// over the same button answers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_text.h"

namespace plat {

struct MessageBoxLayout {
  int width = 0, height = 0;       // the whole box
  uint32_t type = 0;
  PixelRect icon;                  // w 0 without an icon
  int text_x = 0, text_y = 0;      // top-left cell corner of the first line
  int line_height = 0;
  std::vector<std::string> lines;  // CP932, wrapped
  PixelRect band;                  // the button band
  std::vector<int> results;        // one per button, in order
  std::vector<PixelRect> buttons;
  std::vector<std::string> labels;  // CP932
};

struct MessageBoxState {
  int focus = 0;     // the button Enter answers
  int pressed = -1;  // the button held by the mouse
};

// Whether the box's font loads (the Gothic face of fonts.h); without it nothing here can draw.
bool MessageBoxFontReady();
// Button label by result code, UTF-8 ("OK", "キャンセル", "はい(Y)", "いいえ(N)").
const char* MessageBoxButtonLabel(int result);

// Wraps CP932 text at max_width pixels of font (rules above); cell: the advance height used for
// a character the font cannot draw.
std::vector<std::string> WrapCp932Text(const Font& font, int cell, std::string_view text_cp932, int max_width);

// The layout of a box for text and type whose text is at most max_text_width wide and
// max_text_height high (at least one line is always kept).
MessageBoxLayout LayoutMessageBox(std::string_view text_cp932, uint32_t type, int max_text_width,
                                  int max_text_height);

// The box's pixels, ARGB, layout.width x layout.height.
void RenderMessageBox(const MessageBoxLayout& layout, const MessageBoxState& state, std::vector<uint32_t>* pixels);

// The button under (x, y), or -1.
int MessageBoxButtonAt(const MessageBoxLayout& layout, int x, int y);
// Input; each returns the answer, or 0 while the box stays open (state may change: redraw).
int MessageBoxKeyDown(const MessageBoxLayout& layout, MessageBoxState* state, uint32_t vk);
enum class MessageBoxMouse { LeftDown, LeftUp };
int MessageBoxMouseButton(const MessageBoxLayout& layout, MessageBoxState* state, MessageBoxMouse kind, int x, int y);

}  // namespace plat
