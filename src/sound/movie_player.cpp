/*
 * Plays one movie over the game area and holds its caller until the movie ends, is skipped or the
 * program quits. Play opens and starts the movie, then alternates a plain wait of up to 100 ms
 * with a skip poll of up to 200 ms, or with a single message pump when skipping is off. Both waits
 * keep calling Service, which also tells when the movie is over. g_MovieState is shared with code
 * outside the player: a request to skip arrives through it while messages are dispatched.
 */
#include "sound/movie_player.h"

#include <algorithm>
#include <cstdio>

#include "graphics/gfx_device.h"
#include "graphics/sprite_base.h"
#include "platform/clock.h"
#include "platform/movie.h"
#include "platform/queue.h"
#include "platform/system.h"
#include "save/options.h"
#include "shell/startup.h"
#include "shell/waits.h"
#include "sound/sound_control.h"

int32_t g_MovieState = MovieState::kIdle;
MoviePlayer* g_Movie = nullptr;

namespace {

constexpr uint32_t kCompletionWaitMs = 100;
constexpr uint32_t kSkipPollMs = 200;

// Takes every waiting mouse message; true when one was not a move.
bool TakeMouseMessages() {
  bool click = false;
  plat::Message m;
  while (plat::PeekMessage(&m, plat::msg::kMouseFirst, plat::msg::kMouseLast, true)) {
    if (m.id != plat::msg::kMouseMove) click = true;
  }
  return click;
}

// PeekMouseClick, and whether the quit message came (PumpMessages posts it again).
bool PollClickOrQuit(bool* quit) {
  // The first pass takes the clicks before PumpMessages could dispatch them; the second takes
  // those posted during the dispatch. The second call stands left of the || so that the queue is
  // emptied even when a click was already found.
  bool click = TakeMouseMessages();
  if (PumpMessages() == 0) *quit = true;
  click = TakeMouseMessages() || click;
  return click;
}

void ReportRefused(const char* path, plat::MovieError error) {
  char line[400];
  // The path is cut at 300 characters so that the reason still finds room in the line.
  std::snprintf(line, sizeof line, "movie: %.300s: %s; it ends at once\n", path != nullptr ? path : "",
                plat::MovieErrorName(error));
  plat::DebugOutput(line);
}

}  // namespace

bool PeekMouseClick() {
  bool quit = false;
  return PollClickOrQuit(&quit);
}

MoviePlayer::MoviePlayer() { g_Movie = this; }

bool MoviePlayer::HasGraph() {
  // The answer is kept even when it is no, so the service is looked for once per player.
  if (!m_graphLooked) {
    m_graph = plat::MovieDecoderAvailable();
    m_graphLooked = true;
  }
  return m_graph;
}

MoviePlayer::~MoviePlayer() {
  if (m_movie) m_movie->Stop();
  // A player made later may have taken over the pointer; it is left alone then.
  if (g_Movie == this) g_Movie = nullptr;
}

// True when the movie ended, false when the time passed or the program quits. No messages are
// pumped here, so a click waits for the next poll.
bool MoviePlayer::WaitForCompletion(uint32_t ms) {
  const uint32_t end = plat::NowMs() + ms;
  for (;;) {
    if (!m_movie->Service(g_Device, m_dest)) return true;
    const uint32_t now = plat::NowMs();
    if (!plat::TimeBefore(now, end) || g_Quitting != 0) return false;
    plat::Sleep(std::min(m_movie->NextWaitMs(), end - now));
  }
}

int MoviePlayer::PollForSkip(uint32_t ms, bool deadlineSet, uint32_t deadline) {
  const uint32_t end = plat::NowMs() + ms;
  for (;;) {
    if (!m_movie->Service(g_Device, m_dest)) return 2;
    bool quit = false;
    const bool click = PollClickOrQuit(&quit);
    if (quit || g_Quitting != 0) return 3;
    const uint32_t now = plat::NowMs();
    const bool skippable = !deadlineSet || !plat::TimeBefore(now, deadline);
    if (skippable && (click || g_MovieState == MovieState::kSkip)) return 1;
    // Drops a request made too early; left standing, it would skip the movie the moment the
    // deadline passed.
    if (!skippable && g_MovieState == MovieState::kSkip) g_MovieState = MovieState::kPlaying;
    if (!plat::TimeBefore(now, end)) return 0;
    // Waits for the next frame, or less when a message (a click) comes first.
    plat::WaitForEventsOrMessage(nullptr, 0, std::min(m_movie->NextWaitMs(), end - now));
  }
}

int MoviePlayer::Play(const char* path, plat::WindowHandle, int, int, int skipDelay) {
  if (!HasGraph()) return 0;
  g_MovieState = MovieState::kStarting;
  if (m_movie) m_movie->Stop();
  plat::MovieError error = plat::MovieError::kNone;
  m_movie = plat::Movie::OpenFile(path, &error);
  if (!m_movie) {
    ReportRefused(path, error);
    g_MovieState = MovieState::kIdle;
    return 1;
  }
  const plat::MovieInfo& info = m_movie->Info();
  m_source = plat::GpuRect{0, 0, info.width, info.height};
  if (g_FullScreen != 0 && g_FullScreenKeepAspect != 0) {
    m_dest = plat::GpuRect{g_LetterboxX, g_LetterboxY, g_LetterboxX + g_ScreenWidth, g_LetterboxY + g_ScreenHeight};
  } else {
    m_dest = plat::GpuRect{0, 0, g_ScreenWidth, g_ScreenHeight};
  }
  if (m_movie->Start(m_dest.Width(), m_dest.Height(), ChannelTarget(0))) {
    // A delay of 10 opens the skip after 1000 ms, 254 after 25.4 seconds. Other values but 0 set
    // no deadline, so a click counts at once.
    const bool deadlineSet = skipDelay >= 1 && skipDelay <= 254;
    const uint32_t deadline = plat::NowMs() + static_cast<uint32_t>(deadlineSet ? skipDelay * 100 : 0);
    for (;;) {
      // WaitForCompletion also returns false on a quit, hence the second test.
      if (WaitForCompletion(kCompletionWaitMs) || g_Quitting != 0) break;
      if (skipDelay != 0) {
        if (PollForSkip(kSkipPollMs, deadlineSet, deadline) != 0) break;
        // Leaves kStarting only after a first poll that did not end the movie.
        if (g_MovieState == MovieState::kStarting) g_MovieState = MovieState::kPlaying;
      } else if (PumpMessages() == 0 || g_Quitting != 0) {
        break;
      }
    }
  }
  m_movie->Stop();
  g_MovieState = MovieState::kIdle;
  return 1;
}

void MoviePlayer::Paint(plat::WindowHandle) {
  if (m_movie) m_movie->Paint(g_Device, m_dest);
}
