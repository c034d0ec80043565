// The sdl backend's message box (CP932 text and caption): the box the layer draws
// (sdl_msgbox_drawn.h) on the window thread when the fonts load; SDL's own box when they do not
// (or off the window thread); stderr, answered by the first button, when there is no display.
#pragma once
#include <cstdint>
#include <string>

namespace plat::sdl {

int ShowMessageBox(const std::string& text_cp932, const std::string& caption_cp932, uint32_t type);

}  // namespace plat::sdl
