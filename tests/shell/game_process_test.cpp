// The game executable with its real window on a private Xvfb: termination signals end the running
// process in order, with exit code 0, whatever the scenario does (an end that hangs is cut off by
// the game itself with code 1, so the code says whether the orderly end was in time); a second
// signal ends it at once. Skipped when Xvfb is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "gamekit/assembler.h"
#include "gamekit/startup_fixture.h"
#include "save/options.h"
#include "support/xserver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sets flag 7 (its file is written at once: the game runs), then either stops (the game waits for
// a click) or polls for clicks for ever without looking at the answer.
std::vector<uint8_t> Scenario(bool poll_for_ever) {
  using gamekit::Arg;
  gamekit::ScenarioBuilder b;
  b.Cmd(64, {Arg::W(7)});
  if (poll_for_ever) {
    const int top = b.NewLabel();
    b.Bind(top);
    b.Cmd(150, {Arg::Var(14), Arg::Lit(1)});
    b.Cmd(89, {Arg::Var(15)});
    b.Jump(top);
  } else {
    b.End();
  }
  return b.Build();
}

class GameProcessTest : public testsupport::XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    if (SetUpStopped()) return;
    char tmpl[] = "/tmp/game_process_test_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "game.log:\n" << Log();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Log() const {
    std::ifstream in(dir_ + "/game.log");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Writes the data set and starts the game in it; true once the scenario has set its flag. With
  // a notice, the game finds no sound device and tells the player in a message box before the
  // scenario runs: then true once it has run for a while.
  bool Start(bool poll_for_ever, bool notice = false) {
    gamekit::StartupFixture f;
    f.scenario = Scenario(poll_for_ever);
    f.options.values[kOptDsMessage][0] = notice ? 0 : 1;  // told already: no box
    f.options.values[kOptSoundOpt][0] = notice ? 3 : 0;
    if (!gamekit::WriteStartupFixture(dir_, f)) return false;
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int log = open("game.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
      }
      // Leaks are not what this test is about (the system's libraries keep some past the end).
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      unsetenv("GAME_HEADLESS");
      if (notice) setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
      execl(GAME_EXE, GAME_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto started = Clock::now();
    const auto until = started + std::chrono::seconds(30);
    while (Clock::now() < until) {
      if (notice && Clock::now() - started > std::chrono::milliseconds(1500)) return true;
      if (std::filesystem::exists(dir_ + "/SAVE/f_data.flg")) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits up to limit for the process to end; its status, or -1 when it still runs.
  int WaitEnd(std::chrono::milliseconds limit, std::chrono::milliseconds* took) {
    const auto start = Clock::now();
    while (Clock::now() - start < limit) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  std::string dir_;
  pid_t pid_ = -1;
};

TEST_F(GameProcessTest, TheFirstSignalEndsTheGameInOrderBeforeItsCutOff) {
  struct Case {
    const char* what;
    bool poll_for_ever;
    bool notice;
    int sig;
  };
  const Case cases[] = {
      {"SIGTERM while the scenario polls for ever", true, false, SIGTERM},
      {"SIGINT while the game waits for a click", false, false, SIGINT},
      {"SIGHUP while the scenario polls for ever", true, false, SIGHUP},
      {"SIGTERM while the sound notice box is open", true, true, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start(c.poll_for_ever, c.notice)) << "the game did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(kill(pid_, c.sig), 0);
    std::chrono::milliseconds took{0};
    const int status = WaitEnd(std::chrono::milliseconds(5000), &took);
    ASSERT_NE(status, -1) << "still running 5 s after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "ended after " << took.count() << " ms";
    if (HasFailure()) return;
    std::filesystem::remove_all(dir_);
  }
}

TEST_F(GameProcessTest, ASecondSignalEndsItAtOnce) {
  ASSERT_TRUE(Start(true)) << "the game did not start";
  // Two signals in a row: whichever comes second ends the process before the orderly end can.
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  ASSERT_EQ(kill(pid_, SIGINT), 0);
  std::chrono::milliseconds took{0};
  const int status = WaitEnd(std::chrono::milliseconds(5000), &took);
  ASSERT_NE(status, -1);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_TRUE(WTERMSIG(status) == SIGTERM || WTERMSIG(status) == SIGINT) << WTERMSIG(status);
  EXPECT_LT(took.count(), 1000);
}

}  // namespace
