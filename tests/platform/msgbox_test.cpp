// The system message box on the headless backend: button sets, records and scripted answers.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"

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

}  // namespace
}  // namespace plat
