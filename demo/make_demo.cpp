// Writes the demo data set into the folder given on the command line (demo_data.h).
//
//   make_demo <folder>
//
// The game is then started with <folder> as its current folder and XDG_DATA_HOME=<folder>/appdata.
#include <cstdio>

#include "demo_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo <folder>\n");
    return 2;
  }
  return demo::WriteDemo(argv[1]) ? 0 : 1;
}
