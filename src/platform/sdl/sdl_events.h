// SDL events as window messages (message.h layouts), posted to the main window's queue.
//
//  - Mouse: client coordinates through the present transform (window.h), button-state word.
//    Double clicks by the classic rule: a second press of the same button within 500 ms of the
//    first and within 2 pixels of it either way gives down, up, double-click, up; a third press
//    starts over.
//  - Wheel: 120 per notch, positive away from the user.
//  - Keys: virtual keys and key data (sdl_keymap.h); with text input on, Backspace, Tab, Enter and
//    Esc also give their control character as kChar, as typed characters do.
//  - Text: a composition (SDL text editing) becomes kImeStartComposition / kImeComposition with
//    kImeCompStr; the text that ends it becomes kImeComposition with kImeResultStr and
//    kImeEndComposition; an emptied composition becomes kImeComposition with 0 and
//    kImeEndComposition. Text typed with no composition open comes as kChar bytes (CP932).
//    Characters CP932 cannot hold are left out; the editing cursor and selection (characters)
//    become the composition's cursor and clause in bytes (input.h GetImeCaret).
//  - Window: focus -> kActivate (click-active when a button is held), minimise -> kActivate
//    inactive with the minimised flag and kSize minimised; move -> kMove; maximise -> kSize
//    maximised; size change -> kSize restored; expose -> paint; close and SDL_QUIT -> kSysCommand
//    kScClose.
#pragma once
#include <cstdint>

union SDL_Event;

namespace plat::sdl {

void Pump(uint32_t max_wait_ms);
void Wake();
void TranslateEvent(const SDL_Event& e);
void ResetTranslator();
// An open composition ends as a cancelled one (window.h CancelComposition).
void EndComposition();

class DoubleClickTracker {
 public:
  static constexpr uint32_t kTimeMs = 500;
  static constexpr int kSlop = 2;
  // A press; true when it completes a double click.
  bool Press(int button, uint32_t time_ms, int x, int y);
  void Reset() { armed_ = false; }

 private:
  bool armed_ = false;
  int button_ = 0;
  uint32_t time_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace plat::sdl
