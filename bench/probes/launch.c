/* launch SHIM COMMAND [ARGS...]: starts COMMAND with SHIM (first_present.so) preloaded, waits for
 * its first presented frame (at most 30 s), prints the milliseconds from just before the start
 * to that frame, then ends it (SIGTERM, SIGKILL after 3 s). Exit status 1 when no frame came. */
#define _GNU_SOURCE
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void End(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, NULL, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: launch SHIM COMMAND [ARGS...]\n");
    return 2;
  }
  int fds[2];
  if (pipe(fds) != 0) return 2;
  char fd[16];
  snprintf(fd, sizeof fd, "%d", fds[1]);
  setenv("FIRST_PRESENT_FD", fd, 1);
  setenv("LD_PRELOAD", argv[1], 1);
  const long long start = Now();
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  close(fds[1]);
  struct pollfd p = {fds[0], POLLIN, 0};
  char line[64] = {0};
  int status = 1;
  if (poll(&p, 1, 30000) == 1 && read(fds[0], line, sizeof line - 1) > 0) {
    printf("%.2f\n", (atoll(line) - start) / 1e6);
    status = 0;
  }
  End(pid);
  return status;
}
