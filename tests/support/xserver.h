// Tests of the sdl backend on a real X server: a private Xvfb that picks a free display itself
// (-displayfd), DISPLAY pointing at it while it runs. The server holds none of the test's files
// (so a runner waiting for the test's output never waits for the server too) and ends with the
// test process, however that ends.
//
// X errors of the process (the test's own connections and SDL's alike) do not end it while a
// server runs: they are kept, and TakeXErrors hands them to the test, which reports them as
// failures. The error that the platform's filter drops never gets here.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/queue.h"

namespace testsupport {

class XServer {
 public:
  enum class StartResult { kRunning, kNotInstalled, kFailed };

  // Starts the server (once; again after Stop). kFailed when Xvfb is installed but gave no
  // display within 30 s: a fault for the test to report, not a reason to skip.
  StartResult Start();
  // Ends the server, with SIGKILL when it is still there 5 s after SIGTERM.
  void Stop();
  ~XServer() { Stop(); }

 private:
  pid_t pid_ = -1;
};

// A test suite on the private server: started before the suite's first test and ended after its
// last. A suite's own SetUp calls XServerSuite::SetUp() first and returns when the test was
// skipped (no Xvfb) or failed (the server did not start).
class XServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_ = server_.Start(); }
  static void TearDownTestSuite() { server_.Stop(); }
  static bool ServerRunning() { return start_ == XServer::StartResult::kRunning; }
  void SetUp() override {
    if (start_ == XServer::StartResult::kNotInstalled) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(start_, XServer::StartResult::kRunning) << "Xvfb did not start";
  }
  bool SetUpStopped() const { return IsSkipped() || HasFatalFailure(); }

 private:
  inline static XServer server_;
  inline static XServer::StartResult start_ = XServer::StartResult::kNotInstalled;
};

// The X errors kept since the last call, one line each.
std::vector<std::string> TakeXErrors();

// Makes the X server refuse one request, on a connection opened, synced and closed here: an event
// sent to a window that was just destroyed, or the map of such a window. False when no connection
// opens.
enum class XRefusal { kSendEventToAWindowThatIsGone, kMapAWindowThatIsGone };
bool ProvokeXError(XRefusal what);

// Every message the window queue gets during about ms of real time, in order. The queue is read
// at least once after the time is up, so a test held up by a busy machine still sees what came.
std::vector<plat::Message> DrainQueueFor(int ms);

// Reads the window queue until done holds (asked after every pass over the queue) or timeout_ms
// of real time have passed; true when it held. Every message read is appended to seen (if given).
bool DrainQueueUntil(const std::function<bool()>& done, int timeout_ms, std::vector<plat::Message>* seen = nullptr);
// The same until a message satisfies want; the messages after it stay in the queue.
bool DrainQueueUntilMessage(const std::function<bool(const plat::Message&)>& want, int timeout_ms,
                            std::vector<plat::Message>* seen = nullptr);

}  // namespace testsupport
