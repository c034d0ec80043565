/* Preloaded into a program under measurement: the first time it shows a frame through SDL (a
 * renderer present or a window-surface update), the time (CLOCK_MONOTONIC, nanoseconds) is
 * written as one line to the file descriptor named by FIRST_PRESENT_FD. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int g_reported = 0;

static void Report(void) {
  if (g_reported) return;
  g_reported = 1;
  const char* fd = getenv("FIRST_PRESENT_FD");
  if (!fd) return;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[32];
  int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
  if (write(atoi(fd), line, (size_t)n) < 0) return;
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*) = NULL;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  Report();
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*) = NULL;
  if (!real) real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
  int r = real(window);
  Report();
  return r;
}
