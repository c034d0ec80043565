// The sdl backend's message box (UTF-8 text); stderr when no display can be opened.
#pragma once
#include <cstdint>
#include <string>

namespace plat::sdl {

int ShowMessageBox(const std::string& text_utf8, const std::string& caption_utf8, uint32_t type);

// The Japanese labels of the buttons, by result code.
const char* ButtonLabel(int result);

}  // namespace plat::sdl
