// Desktop-side changes of the headless window: the model takes them as a native window would
// report them.
#include "platform/headless/window_headless.h"

namespace plat::headless {

void SetWindowActive(bool active) {
  if (active && !MainWindowExists()) return;
  NoteWindowActive(active);
}

void SetWindowMinimized(bool minimized) {
  NoteWindowMinimized(minimized);
  if (minimized) NoteWindowActive(false);
}

void SetWindowPosition(int x, int y) { NoteWindowPosition(x, y); }

}  // namespace plat::headless
