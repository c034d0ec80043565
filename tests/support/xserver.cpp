/*
 * Runs a private Xvfb as a child process, keeps the X errors of the test process and reads the
 * platform's message queue. Start forks the server, waits on a pipe for the display number and
 * writes it to DISPLAY, so a connection to the private server has to be opened after Start
 * returns. A process-wide error handler adds lines to a list under a mutex, and TakeXErrors
 * empties that list. The two conditional queue readers share one polling loop that differs only in
 * when its predicate answers.
 */
#include "support/xserver.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
    if (access(p, X_OK) == 0) return p;
  return {};
}

// Guards g_errors, since Xlib runs the handler on whichever thread is reading from the connection,
// not necessarily the test's.
std::mutex g_errors_mutex;
std::vector<std::string> g_errors;
// Looked up beside the handler's setter; while it is null the lines carry an empty error text.
int (*g_error_text)(Display*, int, char*, int) = nullptr;

// Takes the place of Xlib's default handler, which ends the process. A handler must not send
// requests on the display, so this one only formats the event; Xlib ignores the returned value.
int KeepXError(Display* display, XErrorEvent* e) {
  char text[128] = "";
  if (g_error_text) g_error_text(display, e->error_code, text, sizeof text);
  std::string line = "X error " + std::to_string(e->error_code) + " (" + text + ") of request " +
                     std::to_string(e->request_code) + "." + std::to_string(e->minor_code) + " on resource " +
                     std::to_string(e->resourceid) + ", serial " + std::to_string(e->serial);
  std::lock_guard<std::mutex> lock(g_errors_mutex);
  g_errors.push_back(std::move(line));
  return 0;
}

// Once per process, before SDL or a test opens a connection.
void CatchXErrors() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A copy of the library already loaded is shared, so the handler also covers connections that
    // SDL opens. A failed load is not tried again, because call_once counts it as done.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);  // kept loaded for good
    if (!x11) return;
    using Handler = int (*)(Display*, XErrorEvent*);
    auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler"));
    g_error_text = reinterpret_cast<int (*)(Display*, int, char*, int)>(dlsym(x11, "XGetErrorText"));
    if (set) set(&KeepXError);
  });
}

// The display number Xvfb writes to fd, or "" when none comes within the time.
std::string ReadDisplayNumber(int fd, std::chrono::seconds limit) {
  std::string number;
  const auto until = Clock::now() + limit;
  for (;;) {
    // Recomputed each turn, so the limit covers the whole number: neither an interrupted poll nor
    // a slow byte extends it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return {};
    char c;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return {};  // the server ended
    if (c == '\n') return number;
    number += c;
  }
}

}  // namespace

XServer::StartResult XServer::Start() {
  if (pid_ > 0) return StartResult::kRunning;
  const std::string xvfb = FindXvfb();
  if (xvfb.empty()) return StartResult::kNotInstalled;
  CatchXErrors();
  int fds[2];
  if (pipe(fds) != 0) return StartResult::kFailed;
  // The child inherits the descriptor under the same number, and pipe sets no close-on-exec flag,
  // so the number stays valid after execl.
  const std::string fd = std::to_string(fds[1]);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Ends with the test process, even when that one is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died between fork and prctl, no death signal would come; the changed parent id
    // shows it.
    if (getppid() != parent) _exit(126);
    // Nothing of the test's: not its output (a runner reads that until every holder closes it),
    // not its other files.
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    // Leaves only 0 to 2 and the pipe's write end open: with fds[1] = 7 it closes 3 to 6, then 8
    // and up. For 3 the first range would be empty.
    if (fds[1] > 3) close_range(3, fds[1] - 1, 0);
    close_range(fds[1] + 1, ~0u, 0);
    execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-noreset", "-nolisten",
          "tcp", static_cast<char*>(nullptr));
    // Reached only when execl failed; _exit skips the exit handlers and buffered output copied
    // from the test process.
    _exit(127);
  }
  // While the parent held this end too, a server that died early would give no end of file, and
  // the wait would last the full 30 s.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return StartResult::kFailed;
  }
  const std::string number = ReadDisplayNumber(fds[0], std::chrono::seconds(30));
  close(fds[0]);
  if (number.empty()) {
    // Also reaps the child and resets pid_, so that Start can be called again.
    Stop();
    return StartResult::kFailed;
  }
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return StartResult::kRunning;
}

void XServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto until = Clock::now() + std::chrono::seconds(5);
  // Zero means the child is still running; any other result means it was reaped or is no child of
  // ours.
  while (waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (Clock::now() >= until) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

std::vector<std::string> TakeXErrors() {
  std::lock_guard<std::mutex> lock(g_errors_mutex);
  std::vector<std::string> taken;
  // Swapping under the lock hands over each line once, even when an error arrives meanwhile.
  taken.swap(g_errors);
  return taken;
}

bool ProvokeXError(XRefusal what) {
  CatchXErrors();
  // A second reference of its own, given back by dlclose; the one CatchXErrors holds keeps the
  // library loaded.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto root = reinterpret_cast<Window (*)(Display*)>(dlsym(x11, "XDefaultRootWindow"));
  auto create = reinterpret_cast<Window (*)(Display*, Window, int, int, unsigned, unsigned, unsigned,
                                            unsigned long, unsigned long)>(dlsym(x11, "XCreateSimpleWindow"));
  auto destroy = reinterpret_cast<int (*)(Display*, Window)>(dlsym(x11, "XDestroyWindow"));
  auto send = reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  auto map = reinterpret_cast<int (*)(Display*, Window)>(dlsym(x11, "XMapWindow"));
  auto sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
  auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  Display* display = open && root && create && destroy && send && map && sync && close ? open(nullptr) : nullptr;
  if (!display) {
    dlclose(x11);
    return false;
  }
  // The id remains a plain number after the destroy, so the next request can still name the dead
  // window.
  const Window gone = create(display, root(display), 0, 0, 8, 8, 0, 0, 0);
  destroy(display, gone);
  if (what == XRefusal::kSendEventToAWindowThatIsGone) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = gone;
    e.xclient.format = 8;
    send(display, gone, False, NoEventMask, &e);
  } else {
    map(display, gone);
  }
  // Xlib only buffers requests; XSync waits for the server's answers, so the error is in the list
  // before this returns.
  sync(display, False);
  close(display);
  dlclose(x11);
  return true;
}

std::vector<plat::Message> DrainQueueFor(int ms) {
  std::vector<plat::Message> got;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  plat::Message m;
  for (;;) {
    while (plat::PeekMessage(&m, 0, 0, true)) got.push_back(m);
    if (Clock::now() >= end) return got;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

namespace {

// Passes over the queue until stop (asked after each message, with it, and after each pass,
// without) says so or the time is up.
bool DrainWhile(const std::function<bool(const plat::Message*)>& stop, int timeout_ms,
                std::vector<plat::Message>* seen) {
  // Even with a timeout of 0 the queue is read once and stop is asked before the time is checked.
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  plat::Message m;
  for (;;) {
    while (plat::PeekMessage(&m, 0, 0, true)) {
      if (seen) seen->push_back(m);
      if (stop(&m)) return true;
    }
    if (stop(nullptr)) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

bool DrainQueueUntil(const std::function<bool()>& done, int timeout_ms, std::vector<plat::Message>* seen) {
  // Ignores the calls that carry a message, so done is asked only once the queue is empty.
  return DrainWhile([&](const plat::Message* m) { return !m && done(); }, timeout_ms, seen);
}

bool DrainQueueUntilMessage(const std::function<bool(const plat::Message&)>& want, int timeout_ms,
                            std::vector<plat::Message>* seen) {
  // Ignores the calls after a pass. The wanted message is already in seen when this returns true.
  return DrainWhile([&](const plat::Message* m) { return m && want(*m); }, timeout_ms, seen);
}

}  // namespace testsupport
