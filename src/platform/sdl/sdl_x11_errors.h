// X protocol errors under the sdl backend. Xlib hands every error of every connection of the
// process to one handler, whose default prints the error and ends the process. One error is no
// fault at all: SDL wakes its waiting event loop with a client message sent to one of its windows
// on a connection of its own, and when that window is destroyed on the main connection before the
// server reads the message, the server answers BadWindow. The filter drops exactly that error (an
// event sent to a window that no longer exists) and passes every other one to the handler that was
// there before it, so real faults still end the game as before.
#pragma once

namespace plat::sdl {

// Puts the filter in front of the current handler, unless it is there already; nothing when
// libX11 is not on the machine. Call before SDL starts video, whose own handler then chains to it.
void InstallX11ErrorFilter();

}  // namespace plat::sdl
