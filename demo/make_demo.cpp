// Writes the demo data set into the folder given on the command line (demo_data.h), and the
// opening movie its scenario plays first (MOVIE\OPENING.MPG; the tests that start the game on the
// data set go without it, which the movie command takes as a movie that ends at once; --no-movie
// leaves it out here too).
//
//   make_demo [--no-movie] <folder>
//
// The game is then started with <folder> as its current folder and XDG_DATA_HOME=<folder>/appdata.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "demo_data.h"
#include "gamekit/movie_writer.h"
#include "gamekit/opening_movie.h"

int main(int argc, char** argv) {
  const bool movie = !(argc == 3 && std::string(argv[1]) == "--no-movie");
  if (argc != (movie ? 2 : 3)) {
    std::fprintf(stderr, "usage: make_demo [--no-movie] <folder>\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  if (!demo::WriteDemo(folder)) return 1;
  if (!movie) return 0;
  std::error_code ec;
  std::filesystem::create_directories(folder + "/MOVIE", ec);
  if (!gamekit::WriteMovieFile(folder + "/MOVIE/OPENING.MPG", gamekit::OpeningMovieSpec(800, 600))) {
    std::fprintf(stderr, "make_demo: cannot write the opening movie into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
