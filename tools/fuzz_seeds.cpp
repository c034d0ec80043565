// fuzz_seeds <folder>: writes the seed inputs of every fuzz target into <folder>/<target>/.
#include <cstdio>

#include "gamekit/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  if (!gamekit::WriteFuzzSeeds(argv[1])) {
    std::fprintf(stderr, "fuzz_seeds: could not write below %s\n", argv[1]);
    return 1;
  }
  return 0;
}
