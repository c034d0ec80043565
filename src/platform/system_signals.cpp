// Termination signals: SIGTERM, SIGINT and SIGHUP become one msg::kEndSession for the main
// window; a second signal ends the process; a deadline ends an end that hangs.
//
// The handler may run on any thread at any moment, so it only uses an atomic and write(2). The
// watcher thread blocks on the pipe: a 'q' byte is a signal (it posts the message unless the
// window thread did, then keeps the deadline), an 'x' byte is RemoveQuitSignals asking it to end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/message.h"
#include "platform/queue.h"
#include "platform/queue_internal.h"
#include "platform/system.h"

namespace plat {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kWindowThreadGraceMs = 50;

std::atomic<int> g_signal{0};         // the first signal's number
std::atomic<bool> g_delivered{false};  // its message posted
std::atomic<int> g_pipe_write{-1};
int g_pipe_read = -1;
uint32_t g_deadline_ms = 0;
struct sigaction g_before[kSignalCount];
bool g_installed = false;
std::thread* g_watcher = nullptr;

void WriteByte(int fd, char c) {
  if (fd < 0) return;
  ssize_t n;
  do {
    n = write(fd, &c, 1);
  } while (n < 0 && errno == EINTR);
}

void OnSignal(int sig) {
  int none = 0;
  if (!g_signal.compare_exchange_strong(none, sig)) {
    // The second one: the default action ends the process as soon as this handler returns.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  const int saved = errno;
  WriteByte(g_pipe_write.load(), 'q');
  errno = saved;
}

// The next byte of the pipe, or 0 when none came within timeout_ms (-1: no limit) or the pipe is
// closed.
char ReadByte(int timeout_ms) {
  pollfd p{g_pipe_read, POLLIN, 0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait = timeout_ms;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return 0;
    char c = 0;
    const ssize_t n = read(g_pipe_read, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 ? c : 0;
  }
}

void Watch() {
  char c;
  do {
    c = ReadByte(-1);
  } while (c != 'q' && c != 'x' && c != 0);
  if (c != 'q') return;
  // A window thread that reads its queue delivers the message itself, in its own order; this
  // thread posts it only for one that is blocked.
  if (ReadByte(kWindowThreadGraceMs) == 'x') return;
  detail::DeliverQuitSignal();
  const int limit = g_deadline_ms == 0 ? -1 : static_cast<int>(g_deadline_ms);
  for (;;) {
    c = ReadByte(limit);
    if (c == 'x' || (c == 0 && limit < 0)) return;
    if (c == 0) break;  // the deadline passed
  }
  static const char kLine[] = "quit: the program did not end in time after the signal; ending now\n";
  ssize_t ignored = write(2, kLine, sizeof kLine - 1);
  (void)ignored;
  _exit(1);
}

}  // namespace

void InstallQuitSignals(uint32_t deadline_ms) {
  if (g_installed) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // The reading end blocks in poll only; the writing end must never block a handler.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) & ~O_NONBLOCK);
  g_pipe_read = fds[0];
  g_pipe_write.store(fds[1]);
  g_deadline_ms = deadline_ms;
  g_signal.store(0);
  g_delivered.store(false);
  g_watcher = new std::thread(&Watch);
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_before[i]);
  g_installed = true;
}

void EndQuitSignalWatch() {
  if (g_watcher == nullptr) return;
  WriteByte(g_pipe_write.load(), 'x');
  g_watcher->join();
  delete g_watcher;
  g_watcher = nullptr;
}

void RemoveQuitSignals() {
  if (!g_installed) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_before[i], nullptr);
  EndQuitSignalWatch();
  close(g_pipe_write.exchange(-1));
  close(g_pipe_read);
  g_pipe_read = -1;
  g_signal.store(0);
  g_delivered.store(false);
  g_installed = false;
}

int QuitSignal() { return g_signal.load(); }

namespace detail {

void DeliverQuitSignal() {
  const int sig = g_signal.load();
  if (sig == 0 || g_delivered.exchange(true)) return;
  PostMessage(kMainWindow, msg::kEndSession, 1, sig);
}

}  // namespace detail
}  // namespace plat
