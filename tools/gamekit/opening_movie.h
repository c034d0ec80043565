// The demo's opening movie, in our own generated art: the dusk hill coming out of the dark under
// drifting, twinkling stars while a star emblem rises over the hill, with a chime. A few seconds
// of MPEG-1 video and MP2 sound.
#pragma once
#include "gamekit/movie_writer.h"

namespace gamekit {

constexpr int kOpeningFrames = 100;  // 4 s at 25 frames a second

MovieSpec OpeningMovieSpec(int width, int height);

}  // namespace gamekit
