// The movie player: a movie file played over the game area while the window thread waits, with
// an optional skip by a click.
//
// One MoviePlayer exists per movie: the movie command makes it, calls Play and deletes it; the
// object is g_Movie for its life, so the window's paint can reach it. Play blocks until the movie
// has ended or was skipped, servicing it the whole time (platform/movie.h shows the frames as
// they come due and feeds the sound), and pumps the window messages on every pass.
//
// Differences from the plain loop of waits and polls, on purpose:
//  - A file that cannot be opened or holds nothing playable ends at once (result 1, as an ended
//    movie); a movie also ends when nothing has come for a while, and at once when the program
//    quits (the quit message is posted again, as the waits do).
//  - Messages are pumped on every pass, also with skip delay 0 (clicks still cannot skip then).
//  - Before the skip deadline, the clicks of the skip polls and a skip request (state 3) are
//    taken and dropped, so a movie that may be skipped after a second is not cut short by a
//    click made before then.
//  - During the skip polls the mouse messages are taken before the others are dispatched: they
//    are the skip, not input for the game; a click posted while the others are dispatched (the
//    keyboard's Enter and Space post one) counts as well.
//  - The paint fills black outside the picture (the destination rectangle).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/gpu.h"
#include "platform/message.h"

namespace plat {
class Movie;
}

// 0 idle or ended, 1 starting, 2 playing (may be skipped), 3 skip requested (a left-button press
// and a change of the window's activation turn 2 into 3).
namespace MovieState {
constexpr int32_t kIdle = 0;
constexpr int32_t kStarting = 1;
constexpr int32_t kPlaying = 2;
constexpr int32_t kSkip = 3;
}  // namespace MovieState
extern int32_t g_MovieState;

// The skip poll: a pass over the waiting mouse messages (taken, not dispatched) and the other
// messages (dispatched). True when a mouse message other than a move was among them.
bool PeekMouseClick();

class MoviePlayer {
 public:
  // The player over the decoding service; without it the player stays empty (Play returns 0).
  // The service is looked for at the first play, so a run without movies never loads it.
  MoviePlayer();
  ~MoviePlayer();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  bool HasGraph();
  // Plays path (relative to the game folder, as the script names it) to its end: 0 without the
  // decoding service, else 1 (ended, skipped, refused or ended by the quit). window, the second
  // and third arguments are not used; skipDelay 0: no skip; 1..254: a click skips it once
  // skipDelay x 100 ms have passed; 255 and more: from the start.
  int Play(const char* path, plat::WindowHandle window, int unusedA, int unusedB, int skipDelay);
  // The window's paint while a movie plays: black outside the picture, the last frame inside.
  void Paint(plat::WindowHandle window);

  // The movie's own size, and where it is shown: the game area (in full screen with the
  // keep-aspect setting at the letterbox offsets).
  const plat::GpuRect& SourceRect() const { return m_source; }
  const plat::GpuRect& DestinationRect() const { return m_dest; }

 private:
  bool WaitForCompletion(uint32_t ms);
  // 1 skipped, 2 ended, 3 quit, 0 the poll time passed.
  int PollForSkip(uint32_t ms, bool deadlineSet, uint32_t deadline);

  bool m_graph = false;
  bool m_graphLooked = false;
  std::unique_ptr<plat::Movie> m_movie;
  plat::GpuRect m_source{};
  plat::GpuRect m_dest{};
};

// The movie playing now (the object, while it exists), for the window's paint.
extern MoviePlayer* g_Movie;
