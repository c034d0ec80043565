// The system message box on the headless backend: button sets, records and scripted answers.
#include "platform/msgbox.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plat
