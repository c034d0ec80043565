// The movie command: the screen goes black and the movie plays to its end (or its skip).
//
// The display mode never changes for a movie here, so a first entry plays at once. A saved game
// may still hold the re-entry of that round trip (resume code 4): it plays the movie, then arms
// the wait timer so that the game goes on.
#include "save/options.h"
#include "script/command.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "script/picture_steps.h"
#include "shell/wait_timer.h"
#include "shell/wndproc.h"
#include "sound/movie_player.h"

namespace {

constexpr uint32_t kResumeMovie = 4;
constexpr int32_t kRunReason = 1;
constexpr uint32_t kReentryTickMs = 100;

struct MovieOps {
  char file[260];
  uint16_t a, b, c;
};

void ReadMovieOps(MovieOps* o) {
  ScriptReadString(o->file, sizeof o->file);
  o->a = ScriptReadU16();
  o->b = ScriptReadU16();
  o->c = ScriptReadU16();
}

void PlayMovie(const MovieOps& o) {
  MoviePlayer player;  // g_Movie while it lives
  player.Play(o.file, plat::kMainWindow, o.a, o.b, o.c);
}

}  // namespace

CmdResult CmdPlayMovie() {
  MovieOps o;
  // NOMOVIE= holds while the window is active; an inactive window still gets the movie.
  if (g_OptNoMovie != 0 && g_WindowActive != 0) {
    ReadMovieOps(&o);
    return CmdResult::Continue;
  }
  const bool reentry = g_ResumeOp == kResumeMovie;
  ShowWholeScreen("BLACK", 0, 0);
  ReadMovieOps(&o);
  if (g_ScriptFault) return CmdResult::Continue;
  PlayMovie(o);
  if (!reentry) return CmdResult::Continue;
  g_ResumeOp = 0;
  SetWaitTimer(0, kRunReason, kReentryTickMs);
  return CmdResult::Yield;
}
