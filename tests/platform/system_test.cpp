// System services: the application-data folder, instance names, shell opens, disk space and the
// termination signals.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/system_headless.h"
#include "platform/message.h"
#include "platform/queue.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Points an environment variable elsewhere for the test's duration.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied before the change, because getenv's
  // pointer may not survive it, and had_ tells a variable that was unset from one that was empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  // Held as copies, since the destructor needs them after the caller's strings may be gone. The
  // new value needs no copy here: setenv makes its own.
  std::string name_, old_;
  bool had_ = false;
};

// Each test has a new folder under /tmp, removed with its contents afterwards. The tests point
// environment variables into it to keep their files away from the user's own.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ClearShellOpenCalls();
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/system_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(SystemTest, AppDataFolderFollowsXdgAndIsCreated) {
  {
    // The trailing slash is deliberate input: the result below must have a single slash at the
    // join.
    ScopedEnv data("XDG_DATA_HOME", (dir_ + "/data/").c_str());
    std::string folder = AppDataFolder("Maker/Game");
    EXPECT_EQ(folder, dir_ + "/data/Maker/Game");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(AppDataFolder("Maker/Game"), folder) << "existing folder is fine";
  }
  {
    ScopedEnv data("XDG_DATA_HOME", "relative/path");  // not absolute: ignored
    ScopedEnv home("HOME", dir_.c_str());
    std::string folder = AppDataFolder("g");
    EXPECT_EQ(folder, dir_ + "/.local/share/g");
    EXPECT_TRUE(fs::is_directory(folder));
  }
  {
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(AppDataFolder("g"), "");
  }
  {
    // A file where the folder should be: no folder.
    ScopedEnv data("XDG_DATA_HOME", dir_.c_str());
    FILE* f = fopen((dir_ + "/blocked").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(AppDataFolder("blocked"), "");
  }
}

TEST_F(SystemTest, InstanceNamesTakeProbeAndRelease) {
  // Puts the lock files in the test's folder, so that a running program with the same name does
  // not disturb the test.
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.c_str());
  const std::string first = "GameInstance";
  const std::string second = "GameInstance2";
  EXPECT_FALSE(InstanceNameInUse(first));
  ASSERT_TRUE(TakeInstanceName(first));
  EXPECT_TRUE(InstanceNameInUse(first)) << "a second lock of the same name sees the holder";
  EXPECT_FALSE(InstanceNameInUse(second)) << "probing another name does not take it";
  // Asked twice because a probe that kept its lock would make the second answer true.
  EXPECT_FALSE(InstanceNameInUse(second));
  EXPECT_FALSE(TakeInstanceName(first)) << "a second take fails";

  // Another process sees the name in use and cannot take it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each bit of the exit code is one failed expectation: 1 when the name was not seen in use, 2
    // when it could be taken again, 4 when the free second name could not be taken. All as
    // expected gives 0.
    int code = (InstanceNameInUse(first) ? 0 : 1) | (TakeInstanceName(first) ? 2 : 0) |
               (TakeInstanceName(second) ? 0 : 4);
    // Leaves at once. Returning would run the fixture's TearDown in the child and delete the
    // folder the parent still uses.
    _exit(code);
  }
  int status = 0;
  // The wait must come before the probe below, since the child's lock on the second name is gone
  // only when the child has ended.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(InstanceNameInUse(second)) << "the child's lock ended with it";

  ReleaseInstanceName(first);
  EXPECT_FALSE(InstanceNameInUse(first));
  EXPECT_TRUE(TakeInstanceName(first));
  ReleaseInstanceName(first);
}

TEST_F(SystemTest, EmptyNameIsAnUnnamedLock) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.c_str());
  EXPECT_TRUE(TakeInstanceName(""));
  EXPECT_FALSE(InstanceNameInUse(""));
  ReleaseInstanceName("");
}

TEST_F(SystemTest, WithoutARuntimeDirectoryTheLockIsInAPrivateTmpFolder) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  // The folder in /tmp is shared by all runs of the same user, so the process id keeps this name
  // apart from theirs.
  const std::string name = "system_test_" + std::to_string(getpid());
  ASSERT_TRUE(TakeInstanceName(name));
  std::string folder = "/tmp/game-instance-" + std::to_string(geteuid());
  struct stat st {};
  // lstat does not follow links, so a symbolic link in place of the folder fails the directory
  // check.
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // No permission for group or others: mode 0700 passes, while 0755 leaves 0055 and fails.
  EXPECT_EQ(st.st_mode & 0077, 0u);
  EXPECT_TRUE(fs::exists(folder + "/" + InstanceLockFileName(name)));
  EXPECT_TRUE(InstanceNameInUse(name));
  ReleaseInstanceName(name);
  fs::remove(folder + "/" + InstanceLockFileName(name));
}

TEST_F(SystemTest, LockFileNamesAreSafeAndKeepNamesApart) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.c_str());
  // Several of these differ only in what a simple clean-up would merge: a space against an
  // underscore, an escape written out in the name, or a last character past the length limit. The
  // explicit length 8 keeps the zero byte inside the last name.
  const std::string names[] = {"../../etc/passwd", "/abs", "a b", "a_b", "a%5Fb", ".", "..",
                               "\x83\x51\x81\x5B\x83\x80", std::string(300, 'x'),
                               std::string(300, 'x') + "y", std::string("nul\0byte", 8)};
  std::set<std::string> seen;
  for (const std::string& n : names) {
    std::string f = InstanceLockFileName(n);
    EXPECT_EQ(f.find('/'), std::string::npos) << f;
    EXPECT_NE(f[0], '.') << f;
    EXPECT_EQ(f.find('\0'), std::string::npos);
    EXPECT_LE(f.size(), 200u) << "within a file name's limit";
    EXPECT_TRUE(seen.insert(f).second) << "two names share " << f;
    ASSERT_TRUE(TakeInstanceName(n)) << f;
    EXPECT_TRUE(fs::exists(dir_ + "/game-instance/" + f)) << f;
    ReleaseInstanceName(n);
  }
  EXPECT_EQ(InstanceLockFileName("Game-1_a"), "Game-1_a.lock");
}

TEST_F(SystemTest, ShellOpenIsRecordedInHeadlessMode) {
  EXPECT_TRUE(OpenWithShell("https://example.org/index.html"));
  EXPECT_TRUE(OpenWithShell("\x83\x51\x81\x5B\x83\x80.txt"));  // "ゲーム.txt"
  EXPECT_FALSE(OpenWithShell("--help")) << "never an option of the opener";
  auto calls = headless::ShellOpenCalls();
  // The refused target is recorded too, so there are three calls although only two succeeded.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].utf8, "https://example.org/index.html");
  EXPECT_EQ(calls[1].raw, "\x83\x51\x81\x5B\x83\x80.txt");
  EXPECT_EQ(calls[1].utf8, "ゲーム.txt");
}

TEST_F(SystemTest, ShellOpenStartsTheOpenerWithTheTargetAsOneArgument) {
  // The headless backend only records the call, so the test changes to one that starts a real
  // process.
  InitPlatform(Backend::Sdl);
  // A stand-in opener that writes its argument count and first argument.
  std::string opener = dir_ + "/xdg-open";
  FILE* f = fopen(opener.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The script writes to a temporary name and then renames it, so the loop below never reads a
  // half-written file. mv is given by its full path because PATH will hold only the test's folder.
  fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$#\" \"$1\" > \"%s/args.tmp\"\n/bin/mv \"%s/args.tmp\" \"%s/args\"\n",
          dir_.c_str(), dir_.c_str(), dir_.c_str());
  fclose(f);
  chmod(opener.c_str(), 0755);
  // If a shell ever parsed this target, its separator, quotes or substitutions would create one of
  // the two marker files or split the argument.
  const std::string target = "a b;touch " + dir_ + "/pwned'$(touch " + dir_ + "/pwned2)`x`";
  {
    ScopedEnv path("PATH", dir_.c_str());
    EXPECT_TRUE(OpenWithShell(target.c_str()));
  }
  std::string args;
  // The opener runs on its own, so its output is polled for: 500 tries of 10 ms, about 5 seconds
  // at most.
  for (int i = 0; i < 500 && args.empty(); ++i) {
    FILE* in = fopen((dir_ + "/args").c_str(), "r");
    if (in) {
      char buf[512];
      size_t n = fread(buf, 1, sizeof buf, in);
      fclose(in);
      args.assign(buf, n);
    } else {
      usleep(10000);
    }
  }
  EXPECT_EQ(args, "1\n" + target + "\n");
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned2"));
  {
    ScopedEnv path("PATH", (dir_ + "/none").c_str());
    EXPECT_FALSE(OpenWithShell("https://example.org/")) << "no opener installed";
  }
  EXPECT_FALSE(OpenWithShell("-x"));
  headless::Reset();
}

TEST_F(SystemTest, FreeDiskSpace) {
  uint64_t free_bytes = 0;
  EXPECT_TRUE(FreeDiskBytes(dir_, &free_bytes));
  EXPECT_GT(free_bytes, 0u);
  EXPECT_FALSE(FreeDiskBytes(dir_ + "/missing/folder", &free_bytes));
  EXPECT_FALSE(FreeDiskBytes("", &free_bytes));
}

TEST_F(SystemTest, LocalTimeIsSettableHeadlessAndRealOtherwise) {
  const LocalTime d = GetLocalTime();
  // The fixed headless time has a different number in each field, so two swapped fields would be
  // noticed.
  EXPECT_EQ((std::vector<int>{d.year, d.month, d.day, d.hour, d.minute, d.second}),
            (std::vector<int>{2000, 1, 2, 3, 4, 5}));
  headless::SetLocalTime(LocalTime{2031, 12, 31, 23, 59, 58});
  EXPECT_EQ(GetLocalTime().year, 2031);
  EXPECT_EQ(GetLocalTime().minute, 59);
  headless::Reset();
  EXPECT_EQ(GetLocalTime().year, 2000);

  // The real clock: month and day counted from 1, the year in full.
  InitPlatform(Backend::Sdl);
  const LocalTime now = GetLocalTime();
  // Goes back to headless straight after the one reading, before the checks.
  InitPlatform(Backend::Headless);
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
}

// Every message the window queue has now, taken.
std::vector<Message> TakeAll() {
  std::vector<Message> out;
  Message m;
  while (PeekMessage(&m, 0, 0, true)) out.push_back(m);
  return out;
}

TEST_F(SystemTest, EachTerminationSignalBecomesOneEndSessionMessage) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    headless::Reset();
    // Not necessarily the default: a shell starts background jobs with SIGINT ignored, nohup
    // ignores SIGHUP.
    struct sigaction before {};
    sigaction(sig, nullptr, &before);
    InstallQuitSignals(0);
    EXPECT_EQ(QuitSignal(), 0);
    EXPECT_TRUE(TakeAll().empty());
    // raise returns only after the handler has run, so the signal can be checked on the next line
    // without waiting.
    raise(sig);
    EXPECT_EQ(QuitSignal(), sig);
    const std::vector<Message> got = TakeAll();  // the window thread's read delivers it
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, kMainWindow);
    EXPECT_EQ(got[0].id, msg::kEndSession);
    EXPECT_EQ(got[0].lparam, sig);
    EXPECT_TRUE(TakeAll().empty()) << "once";
    // Must happen before the next round, which saves the current action of its signal as the one
    // to compare with.
    RemoveQuitSignals();
    EXPECT_EQ(QuitSignal(), 0);
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, before.sa_handler) << "the action from before is back";
  }
}

// The two that end a process run in a child of their own, with no folder to leave behind.
TEST(SystemDeathTest, ASecondSignalEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child never reads its queue, so the first signal is only noted and the loop goes on. Using
  // two different signals shows that it was the second that ended the process.
  EXPECT_EXIT(
      {
        InstallQuitSignals(0);
        raise(SIGTERM);
        raise(SIGINT);
        for (;;) pause();
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST(SystemDeathTest, AnEndThatHangsPastTheDeadlineEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Only one signal is raised and the loop never leaves by itself, so the exit code 1 and the text
  // can only come from the deadline given to InstallQuitSignals.
  EXPECT_EXIT(
      {
        InstallQuitSignals(100);
        raise(SIGHUP);
        for (;;) pause();
      },
      ::testing::ExitedWithCode(1), "did not end in time");
}

}  // namespace
}  // namespace plat
