// The system message box: button sets, records and scripted answers on the headless backend; on
// the sdl backend the box the layer draws, answered on a real X server (Xvfb) with real keys and
// clicks, and stderr without a display.
#include "platform/msgbox.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/sdl/sdl_msgbox_drawn.h"
#include "platform/sdl/sdl_window.h"
#include "platform/window.h"
#include "support/xserver.h"

// The session bus library keeps a buffer past SDL_Quit; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace plat {
namespace {

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    headless::ResetMessageBoxes();
  }
};

TEST_F(MsgBoxTest, ButtonSetsAndDefaultAnswers) {
  struct Case {
    uint32_t type;
    std::vector<int> buttons;
    int on_close;
  };
  const Case cases[] = {
      {kMbOk, {kIdOk}, kIdOk},
      {kMbOkCancel, {kIdOk, kIdCancel}, kIdCancel},
      {kMbYesNoCancel, {kIdYes, kIdNo, kIdCancel}, kIdCancel},
      {kMbYesNo, {kIdYes, kIdNo}, kIdNo},
      {kMbYesNo | kMbIconQuestion, {kIdYes, kIdNo}, kIdNo},
      {2, {kIdOk}, kIdOk},  // a set not used by the game shows as OK
  };
  for (const Case& c : cases) {
    int n = 0;
    const int* b = MessageBoxButtons(c.type, &n);
    EXPECT_EQ(std::vector<int>(b, b + n), c.buttons) << "type " << c.type;
    EXPECT_EQ(MessageBoxCloseAnswer(c.type), c.on_close) << "type " << c.type;
    // Without a scripted answer, the first button answers.
    EXPECT_EQ(MessageBox("q", "c", c.type), c.buttons[0]) << "type " << c.type;
  }
  EXPECT_EQ(kIdOk, 1);
  EXPECT_EQ(kIdCancel, 2);
  EXPECT_EQ(kIdYes, 6);
  EXPECT_EQ(kIdNo, 7);
}

TEST_F(MsgBoxTest, RecordsEveryBoxAndAnswersFromTheScriptInOrder) {
  headless::QueueMessageBoxAnswer(kIdCancel);
  headless::QueueMessageBoxAnswer(kIdNo);
  // "画面モード" / "確認" in CP932.
  EXPECT_EQ(MessageBox("\x89\xE6\x96\xCA\x83\x82\x81\x5B\x83\x68", "\x8A\x6D\x94\x46", kMbYesNoCancel), kIdCancel);
  EXPECT_EQ(MessageBox("second", "", kMbYesNo), kIdNo);
  EXPECT_EQ(MessageBox("third", nullptr, kMbOkCancel), kIdOk) << "script used up: first button";
  auto boxes = headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text_raw, "\x89\xE6\x96\xCA\x83\x82\x81\x5B\x83\x68");
  EXPECT_EQ(boxes[0].text_utf8, "画面モード");
  EXPECT_EQ(boxes[0].caption_utf8, "確認");
  EXPECT_EQ(boxes[0].type, kMbYesNoCancel);
  EXPECT_EQ(boxes[0].answer, kIdCancel);
  EXPECT_EQ(boxes[1].text_utf8, "second");
  EXPECT_EQ(boxes[1].answer, kIdNo);
  EXPECT_EQ(boxes[2].caption_raw, "");
  EXPECT_EQ(boxes[2].answer, kIdOk);

  headless::ResetMessageBoxes();
  EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST(MsgBoxSdl, WithoutADisplayTheBoxGoesToStderrAndTheFirstButtonAnswers) {
  std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  std::string wayland = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  InitPlatform(Backend::Sdl);
  ::testing::internal::CaptureStderr();
  // "続けますか" / "確認" in CP932.
  int answer = MessageBox("\x91\xB1\x82\xAF\x82\xDC\x82\xB7\x82\xA9", "\x8A\x6D\x94\x46", kMbYesNo);
  std::string err = ::testing::internal::GetCapturedStderr();
  ShutdownPlatform();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(answer, kIdYes);
  EXPECT_NE(err.find("続けますか"), std::string::npos) << err;
  EXPECT_NE(err.find("確認"), std::string::npos) << err;
}

// A user's keyboard and mouse on the X server, through the XTEST extension (libXtst, opened at
// run time so the build needs no X headers).
class FakeInput {
 public:
  bool Open() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11_ || !xtst_) return false;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(x11_, "XSync"));
    keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
    key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
    button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
    motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
    if (!open_ || !close_ || !sync_ || !keycode_ || !key_ || !button_ || !motion_) return false;
    display_ = open_(nullptr);
    return display_ != nullptr;
  }
  ~FakeInput() {  // the libraries stay loaded: SDL may hold X11 too
    if (display_) close_(display_);
  }
  // Each returns once the server has taken the input (what it sends next comes after it).
  void Key(unsigned long keysym) {
    unsigned code = keycode_(display_, keysym);
    key_(display_, code, 1, 0);
    key_(display_, code, 0, 0);
    sync_(display_, 0);
  }
  void MoveTo(int x, int y) {
    motion_(display_, -1, x, y, 0);
    sync_(display_, 0);
  }
  void Click() {
    button_(display_, 1, 1, 0);
    button_(display_, 1, 0, 0);
    sync_(display_, 0);
  }

  static constexpr unsigned long kReturn = 0xFF0D, kEscape = 0xFF1B, kN = 'n';

 private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  int (*close_)(void*) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
};

// How long a test may wait, all its waits together. The bound only keeps a box that never shows
// or never answers from hanging the run: a loaded machine may stall the test, its X server or both
// for many seconds at any step, and a test must not fail for being slow. So every wait ends as
// soon as its condition holds, and the waits of a test share one budget that ends well before the
// runner gives up on the test (300 s), so a real hang is still told by the wait that ran out.
constexpr auto kTestBudget = std::chrono::seconds(200);
using Clock = std::chrono::steady_clock;

class DrawnBoxTest : public testsupport::XServerSuite {
 protected:
  void SetUp() override {
    XServerSuite::SetUp();
    if (SetUpStopped()) return;
    if (!input_.Open()) GTEST_SKIP() << "no XTEST on the X server";
    InitPlatform(Backend::Sdl);
    ClearKeyState();
    deadline_ = Clock::now() + kTestBudget;
  }
  void TearDown() override {
    if (!ServerRunning()) return;
    DestroyMainWindow();
    ShutdownPlatform();
    for (const std::string& e : testsupport::TakeXErrors()) ADD_FAILURE() << e;
  }

  // The game window, shown and holding the keyboard focus.
  void OpenGameWindow() {
    // "物語" in CP932.
    ASSERT_TRUE(CreateMainWindow("\x95\xA8\x8C\xEA", 640, 480, kWindowPosCentered, kWindowPosCentered));
    ShowMainWindow();
    ASSERT_TRUE(GameWindowGetsFocus()) << "the game window never got the keyboard";
  }
  bool GameWindowGetsFocus() {
    return testsupport::DrainQueueUntil(
        [] { return (SDL_GetWindowFlags(sdl::MainSdlWindow()) & SDL_WINDOW_INPUT_FOCUS) != 0; }, LeftMs());
  }
  // What is left of the test's budget.
  int LeftMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    return static_cast<int>(std::max<int64_t>(left, 0));
  }

  std::vector<Message> Drain(int ms) { return testsupport::DrainQueueFor(ms); }

  // Asks on this thread; act runs on another once the box shows and has the keyboard focus (with
  // the pointer moved off every window first, so only the focus decides where keys go). A box
  // that does not show or is not answered within the budget is closed from the helper, so a
  // failure cannot hang the test; failed tells which wait ran out and when.
  int Ask(const char* text_utf8, uint32_t type, const std::function<void(const sdl::OpenBoxInfo&)>& act,
          std::string* failed) {
    std::atomic<bool> returned{false};
    const auto asked = Clock::now();
    const auto deadline = deadline_;
    std::thread helper([&] {
      auto ran_out = [&](const char* what) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
        *failed = std::string(what) + " (" + std::to_string(ms) + " ms after the box was asked for)";
      };
      sdl::OpenBoxInfo info;
      while (!(sdl::OpenDrawnBox(&info) && info.focused) && !returned && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (returned) return;
      if (info.focused) {
        input_.MoveTo(0, 0);
        act(info);
        while (!returned && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned) ran_out("the box took no answer");
      } else {
        ran_out(sdl::OpenDrawnBox(&info) ? "the box never got the keyboard focus" : "no box showed");
      }
      // Closed as its close box would close it, whether it is open yet or not.
      while (!returned) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    });
    int answer = MessageBox(Utf8ToCp932(text_utf8).c_str(), Utf8ToCp932("確認").c_str(), type);
    returned = true;
    helper.join();
    return answer;
  }

  FakeInput input_;
  Clock::time_point deadline_;
};

TEST_F(DrawnBoxTest, KeysGoToTheBoxWhileItIsOpenAndToTheGameAfterwards) {
  OpenGameWindow();
  struct Case {
    uint32_t type;
    unsigned long key;
    int answer;
  };
  const Case cases[] = {
      {kMbYesNoCancel | kMbIconQuestion, FakeInput::kN, kIdNo},
      {kMbYesNo, FakeInput::kReturn, kIdYes},
      {kMbOkCancel, FakeInput::kEscape, kIdCancel},
  };
  for (const Case& c : cases) {
    std::string failed;
    int answer = Ask("画面の色数が少ないため、正しく表示できない場合があります。続けますか？", c.type,
                     [&](const sdl::OpenBoxInfo&) { input_.Key(c.key); }, &failed);
    EXPECT_EQ(failed, "") << "type " << c.type;
    EXPECT_EQ(answer, c.answer) << "type " << c.type;
    for (const Message& m : Drain(200))
      EXPECT_NE(m.id, msg::kKeyDown) << "the game saw the box's key " << m.wparam;
  }
  // The game window has the keyboard again.
  ASSERT_TRUE(GameWindowGetsFocus()) << "the focus did not come back";
  input_.Key(FakeInput::kReturn);
  EXPECT_TRUE(testsupport::DrainQueueUntilMessage(
      [](const Message& m) { return m.id == msg::kKeyDown && m.wparam == static_cast<uintptr_t>(kVkReturn); },
      LeftMs()));
}

TEST_F(DrawnBoxTest, AClickOnAButtonAnswersABoxShownBeforeTheGameWindow) {
  std::string title, failed;
  // The middle button: neither the first (the answer when nothing happens) nor the close answer.
  // The click comes right after the pointer reaches the button, as a quick player's does.
  int answer = Ask("サウンドデバイスが見つかりません。", kMbYesNoCancel, [&](const sdl::OpenBoxInfo& box) {
    const char* t = SDL_GetWindowTitle(SDL_GetWindowFromID(box.window_id));
    title = t ? t : "";
    const PixelRect& b = box.layout.buttons[1];
    input_.MoveTo(box.x + b.x + b.w / 2, box.y + b.y + b.h / 2);
    input_.Click();
  }, &failed);
  EXPECT_EQ(failed, "");
  EXPECT_EQ(answer, kIdNo);
  EXPECT_EQ(title, "確認");
}

}  // namespace
}  // namespace plat
