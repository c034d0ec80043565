// The backlog screen: its page arithmetic, hit codes and page buffer, and the screen itself on
// the software device, opened by the wheel and left by it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamekit/pack_writer.h"
#include "gamekit/picture_writer.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/queue.h"
#include "shell/input_links.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "script/image.h"
#include "script/interpreter.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/mouse_input.h"
#include "text/backlog_wnd.h"
#include "text/text_fixture.h"
#include "graphics/frame.h"
#include "script/message_window.h"
#include "script/scene_layers.h"
#include "ui/label_tables.h"
#include "ui/text_button.h"

namespace {

// Entries 0 .. n - 1 recorded (all 200 after a wrap), each with a script offset.
void Fill(int32_t n, bool wrap, int32_t top) {
  BacklogReset();
  for (int i = 0; i < kBacklogEntries; ++i) {
    // A nonzero offset stands for a recorded entry. After a wrap slot n, where the next entry
    // goes, is left as BacklogReset made it, so 199 slots are filled.
    if (wrap ? i != n : i < n) g_BacklogRing[i].offset = 1;
  }
  g_BacklogWrite = n;
  g_BacklogWrapped = wrap ? 1 : 0;
  g_BacklogView.per_page = kBacklogPerPage;
  g_BacklogView.top = top;
  // Computed last, because the thumb's length follows from the entry count and the page size set
  // above.
  g_BacklogView.thumb_length = BacklogThumbSize();
}

// Without a wrap the newest top is n - 8, so 30 gives 22, and its thumb ends the 500 pixel bar at
// 500 - 133 = 367. After a wrap tops count modulo 200: 3 - 8 gives 195. The oldest top then lies
// one slot past the write index, and 1 x 500 / 200 puts its thumb at 2 instead of 0.
TEST(BacklogPageTest, ThumbAndPageEndsFollowTheRing) {
  struct Case {
    int32_t n; bool wrap; int32_t top;
    int32_t length, newest, oldest, pos;
  } cases[] = {
      {5, false, 0, 500, 0, 0, 0},        // everything fits: the thumb fills the bar
      {30, false, 22, 133, 22, 0, 367},   // 8 x 500 / 30; the newest page at the bar's end
      {30, false, 0, 133, 22, 0, 0},
      {50, true, 42, 20, 42, 51, 480},    // wrapped: 8 x 500 / 200, oldest one past the write index
      {50, true, 51, 20, 42, 51, 2},
      {3, true, 195, 20, 195, 4, 480},    // the newest top wraps below 0
  };
  for (const Case& c : cases) {
    Fill(c.n, c.wrap, c.top);
    SCOPED_TRACE(testing::Message() << "N " << c.n << " wrap " << c.wrap << " T " << c.top);
    EXPECT_EQ(BacklogThumbSize(), c.length);
    EXPECT_EQ(BacklogNewestTop(), c.newest);
    EXPECT_EQ(BacklogOldestTop(), c.oldest);
    EXPECT_EQ(BacklogThumbPos(), c.pos);
  }
}

// Both the limit and the ring's edge are crossed here. With 50 written after a wrap, 195 + 10 goes
// on at 5, while 52 - 4 would pass the oldest page and stops at 51. With 10 written, 5 - 8 gives
// 197, and 197 + 8 would give 5 but stops at the newest top, 2.
TEST(BacklogPageTest, ScrollingStopsAtTheOldestAndNewestPages) {
  struct Case {
    int32_t n; bool wrap; int32_t top; int32_t k; int32_t want;
  } cases[] = {
      {30, false, 22, -8, 14}, {30, false, 5, -8, 0},   {30, false, 14, 8, 22},
      {30, false, 20, 8, 22},  {5, false, 0, 4, 0},     {5, false, 0, -4, 0},
      {50, true, 51, -1, 51},  {50, true, 52, -4, 51},  {50, true, 195, 10, 5},
      {50, true, 40, 8, 42},   {10, true, 5, -8, 197},  {10, true, 197, 8, 2},
  };
  for (const Case& c : cases) {
    Fill(c.n, c.wrap, c.top);
    // The sign of k only picks the direction; both functions take a positive number of rows.
    if (c.k < 0) BacklogScrollUp(-c.k); else BacklogScrollDown(c.k);
    EXPECT_EQ(g_BacklogView.top, c.want) << "N " << c.n << " wrap " << c.wrap << " T " << c.top
                                         << " by " << c.k;
  }
}

// Rows are 73 pixels high from y = 6 and give 1 to 8, so y = 517 is row 8; x = 144 is already
// outside them. On the bar the code is y + 51: 100 gives 151 and its last pixel, 549, gives 600.
// The close button gives 651 and the two step buttons 701 and 702.
TEST(BacklogPageTest, HitCodesOfRowsButtonsAndBar) {
  g_ScreenWidth = 800;
  Fill(30, false, 22);
  struct Case { int32_t x, y, code; } cases[] = {
      {10, 10, 1}, {143, 6 + 73 * 7, 8}, {144, 10, 0}, {10, 2, 0}, {770, 10, 651},
      {780, 100, 151}, {780, 549, 600}, {770, 560, 701}, {770, 580, 702}, {790, 580, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BacklogHitTest(c.x, c.y), c.code) << c.x << "," << c.y;
  Fill(5, false, 0);
  EXPECT_EQ(BacklogHitTest(780, 100), 0) << "one page: no bar";
  EXPECT_EQ(BacklogHitTest(10, 6 + 73 * 5), 0) << "an empty row";
  g_BacklogView.drag = 1;
  Fill(30, false, 22);
  g_BacklogView.drag = 1;
  EXPECT_EQ(BacklogHitTest(10, 300), 351) << "a drag follows the pointer anywhere";
  EXPECT_EQ(BacklogHitTest(10, 560), 0);
  // The view is a global shared with the later tests, so the drag must not outlive this one.
  g_BacklogView.drag = 0;
}

// Builds a scenario image byte by byte. Take Here() before an Add to get that string's offset, and
// call Install after the last change, since growing the vector can move its bytes and changes its
// size. The leading zero byte makes the first string start at offset 1.
class BacklogTextTest : public texttest::TextTest {
 protected:
  // Strings go in with their terminating NUL, which is what separates one from the next.
  void Add(const std::string& s) { script_.insert(script_.end(), s.begin(), s.end()), script_.push_back(0); }
  void Bytes(std::initializer_list<uint8_t> b) { script_.insert(script_.end(), b); }
  uint32_t Here() const { return static_cast<uint32_t>(script_.size()); }
  void Install() { ScriptSetImage(script_.data(), static_cast<uint32_t>(script_.size())); }
  std::vector<uint8_t> script_ = {0};
};

TEST_F(BacklogTextTest, PageBufferReadsTheScenarioAgainWithinItsBounds) {
  const uint32_t message = Here();
  Add("N1");
  Add("V01");
  // Six raw bytes belong to the voice string before them. They contain zeros, so a reader that did
  // not step over them would take them for strings.
  Bytes({1, 0, 2, 0, 0, 0});
  Add("first");
  Add("W5");
  Add("@");
  Add("second");
  Add("third");  // beyond the entry's line count
  Add("M");
  const uint32_t choice = Here();
  Add("yes");
  Add("no");
  // The empty string ends the list of options.
  Add("");
  const uint32_t longLine = Here();
  std::string cut(58, 'a');
  Add(cut + "\x82\xa0" + "tail");  // the pair at bytes 58..59 does not fit
  const uint32_t end = Here();
  Add("x");  // no NUL after the last byte
  // Drops the NUL that Add wrote, so the image ends on the letter itself and only its size can
  // stop the reader.
  script_.pop_back();
  Install();
  BacklogReset();
  // The sixth value of each entry is its line count. This one allows 2, so the name, voice, W5 and
  // @ strings must not use any of it up.
  g_BacklogRing[0] = {message, 0, {}, 0, 0, 2, 0, 0, 1, kBacklogMessage, 0};
  g_BacklogRing[1] = {choice, 0, {}, 0, kBacklogNoVoice, 2, 0, 0, 0, 2, 0};
  g_BacklogRing[2] = {0x7FFFFFF0u, 0, {}, 0, kBacklogNoVoice, 3, 0, 0, 0, 0, 0};
  g_BacklogRing[3] = {longLine, 0, {}, 0, kBacklogNoVoice, 1, 0, 0, 0, 0, 0};
  g_BacklogRing[4] = {end, 0, {}, 0, kBacklogNoVoice, 5, 0, 0, 0, 0, 0};
  // Five entries cover a message, a choice, an offset far outside the image, an overlong line and
  // an unterminated string in one call, so a bad entry must not disturb the ones after it.
  BacklogFormatPage(0, 5);
  EXPECT_STREQ(g_BacklogPage[0], "first");
  EXPECT_STREQ(g_BacklogPage[1], "second");
  EXPECT_EQ(g_BacklogEntryLines[0], 2);
  EXPECT_EQ(g_BacklogEntryFirst[1], 3) << "one empty line after each entry";
  EXPECT_STREQ(g_BacklogPage[3], "yes");
  EXPECT_STREQ(g_BacklogPage[4], "no");
  EXPECT_EQ(g_BacklogEntryLines[2], 0) << "an offset past the scenario reads nothing";
  EXPECT_EQ(std::string(g_BacklogPage[g_BacklogEntryFirst[3]]), cut) << "cut before the pair";
  EXPECT_EQ(g_BacklogEntryLines[4], 0) << "a string without its NUL ends the reading";

  // Eight full entries of 6 lines each stop at the buffer's 40 lines.
  script_ = {0};
  const uint32_t big = Here();
  for (int i = 0; i < 6; ++i) Add("line");
  Add("M");
  Install();
  // Eight such entries would need 8 x 7 = 56 lines. Five take 35 of the 40 and the sixth gets the
  // last 5; the sum counts text lines only, 30 + 5.
  for (int e = 0; e < kBacklogPerPage; ++e) g_BacklogRing[e] = {big, 0, {}, 0, kBacklogNoVoice, 6, 0, 0, 0, 0, 0};
  BacklogFormatPage(0, kBacklogPerPage);
  int32_t total = 0;
  for (int e = 0; e < kBacklogPerPage; ++e) total += g_BacklogEntryLines[e];
  EXPECT_EQ(total, 35) << "five entries of 6 lines and an empty one, then 5 lines";
}

// A name line holds at most 10 bytes. In the last case the pair covers the tenth and eleventh
// bytes, so cutting at 10 would split it.
TEST(BacklogNameTest, LongNamesBreakOnCharacterBoundaries) {
  EXPECT_EQ(BacklogNameCut("ABCDEFGHIJ", 10), 10);
  EXPECT_EQ(BacklogNameCut("ABCDEFGHIJKL", 12), 10);
  EXPECT_EQ(BacklogNameCut("ABCDEFGHI\x82\xa0Z", 12), 9) << "the tenth byte begins a pair";
}

class BacklogScreenTest : public BacklogTextTest {
 protected:
  void SetUp() override {
    BacklogTextTest::SetUp();
    // The window outlives a single test; TearDown takes away its procedure but does not destroy
    // it.
    if (!plat::MainWindowExists()) plat::CreateMainWindow("test", 800, 600, 0, 0);
    plat::SetWindowProc(plat::kMainWindow, WndProc);
    g_MainWnd = plat::kMainWindow;
    InstallPanelLinks();
    InstallBacklogLinks();
    // Each picture has a colour of its own, so a pixel of the finished frame tells which one it
    // came from.
    Picture("BLBASE", gamekit::SolidImage(800, 600, 0x102030, false));
    Picture("BLOGWB", gamekit::SolidImage(40, 600, 0x203040, false));
    Picture("BLOGWP", gamekit::SolidImage(160, 600, 0x405060, true));
    Picture("BLOGBAR", gamekit::SolidImage(24, 500, 0x506070, true));
    // Comes after the pictures are written, so that no folder listing taken earlier hides them.
    plat::ClearDirectoryCache();
    // Twelve letters are over the 10 bytes of a name line, so the name takes two lines.
    names_[1] = "ABCDEFGHIJKL";
    // These point into names_, a member of the fixture, which is why TearDown clears them before
    // the strings go away.
    for (int i = 0; i < 3; ++i) g_NameStr[i] = names_[i].c_str();
    g_NameStrCount = 3;
    g_OptBacklogType = 1;
    g_Busy = 0;
    g_MenuItemMask = 0;
    g_InputBlocked = 0;
    g_CommandRunning = 0;
    g_BacklogBusy = 0;
    message_ = Here();
    Add("N1");
    Add("V01");
    Bytes({1, 0, 2, 0, 0, 0});
    Add("spoken line");
    Add("M");
    Install();
    // The last byte of the image, a position the tests can recognise when the screen gives it
    // back.
    g_ScriptPc = Here() - 1;
  }
  void TearDown() override {
    // The window goes first, while the links, the names and the base fixture it was opened with
    // are still there.
    DeleteBacklogWnd();
    g_FrameLinks.show_speaker_name = nullptr;
    g_InputLinks = InputLinks{};
    g_GameMode = GameMode::kReading;
    for (auto& n : g_NameStr) n = nullptr;
    g_NameStrCount = 0;
    plat::SetWindowProc(plat::kMainWindow, nullptr);
    BacklogTextTest::TearDown();
  }
  void Picture(const char* name, const gamekit::Image& img) {
    ASSERT_TRUE(gamekit::WriteBytes(folder_ + "/CG/" + name + ".IAF", gamekit::IafRecordOf(img, 0, 0)));
  }
  // n entries of the voiced message, recording on.
  void Record(int32_t n) {
    // Fills the ring by hand and leaves it unwrapped, so n has to stay below kBacklogEntries.
    // Every entry points at the same message and speaker.
    BacklogReset();
    g_BacklogOn = 1;
    for (int32_t i = 0; i < n; ++i) {
      g_BacklogRing[i] = {message_, 2, {'0', '1', 0}, 0, 1, 1, 0, 0, 1, kBacklogMessage, 0};
    }
    g_BacklogWrite = n;
  }
  // One notch of the wheel is 120; positive turns away from the player, back into the log.
  static void Wheel(int rotation) { OnMouseWheel(0, rotation, 0, 0); }
  // Ink on the window's text layer in the rectangle.
  static bool Ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Needs an open window, so callers check g_BacklogWnd first. The right and lower edges are not
    // part of the rectangle, and any nonzero alpha counts as ink.
    TextLayer& layer = *g_BacklogWnd->m_textLayer;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (layer.PixelA(x, y)[3] != 0) return true;
    return false;
  }
  // The colour (0xRRGGBB) of the first opaque pixel of ink in the rectangle, 0 for none.
  static uint32_t InkColour(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    TextLayer& layer = *g_BacklogWnd->m_textLayer;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (const uint8_t* p = layer.PixelA(x, y); p[3] == 255) return uint32_t{p[2]} << 16 | p[1] << 8 | p[0];
    return 0;
  }
  static TextButton* Mark(int row) {
    // Slots 4 to 11 hold the marks of rows 0 to 7; the cast is unchecked, so row must stay in that
    // range.
    return static_cast<TextButton*>(g_BacklogWnd->Slot(4 + row)->control);
  }
  std::string names_[3];
  uint32_t message_ = 0;
};

TEST_F(BacklogScreenTest, TheWheelOpensTheNewestPageAndLeavesPastIt) {
  Record(30);
  Wheel(120);
  ASSERT_NE(g_BacklogWnd, nullptr);
  EXPECT_EQ(g_GameMode, GameMode::kBacklog);
  EXPECT_EQ(g_BacklogView.top, 22);
  EXPECT_EQ(g_BacklogView.thumb_length, 133);
  EXPECT_EQ(g_BacklogWnd->GetControlValue(3), 367) << "the thumb at the bar's end";
  EXPECT_TRUE(Ink(144, 6, 400, 28)) << "the text line";
  EXPECT_TRUE(Ink(24, 6, 140, 46)) << "the name, in two lines";
  EXPECT_FALSE(Ink(24, 80, 140, 120)) << "the same speaker again: no name";
  EXPECT_EQ(Mark(0)->m_enabled, 1u) << "a voiced row has its mark";
  // On screen: the page picture under the text, and the text above it.
  GfxRenderFrame();
  const uint8_t* bits = g_Device->BackBufferBits();
  const auto px = [bits](int32_t x, int32_t y) {
    const uint8_t* p = bits + (static_cast<size_t>(y) * 800 + x) * 4;
    return uint32_t{p[2]} << 16 | p[1] << 8 | p[0];
  };
  EXPECT_EQ(px(600, 300), 0x102030u) << "the page picture";
  int lit = 0;
  for (int32_t y = 6; y < 28; ++y)
    for (int32_t x = 144; x < 400; ++x) lit += px(x, y) != 0x102030u;
  EXPECT_GT(lit, 20) << "the text line is drawn over it";

  Wheel(120);
  // The step is 2 here, so one notch moves 8 / 2 = 4 rows, from 22 to 18.
  EXPECT_EQ(g_BacklogView.top, 18) << "away: back by a page over the wheel step";
  BacklogOnKeyDown(plat::kVkHome);
  EXPECT_EQ(g_BacklogView.top, 0);
  BacklogOnKeyDown(plat::kVkEnd);
  EXPECT_EQ(g_BacklogView.top, 22);
  BacklogOnKeyDown(plat::kVkNext);
  EXPECT_EQ(g_GameMode, GameMode::kBacklog) << "Page Down on the newest page stays";
  // The wheel and Page Down part ways at the newest page: the key leaves the screen open, the
  // wheel closes it.
  Wheel(-120);
  EXPECT_EQ(g_BacklogWnd, nullptr) << "towards the player on the newest page leaves";
  EXPECT_EQ(g_GameMode, GameMode::kReading);
  EXPECT_EQ(g_ScriptPc, Here() - 1) << "the read position comes back";
}

TEST_F(BacklogScreenTest, OnePageIgnoresKeysAndStepButtonsStopAtOneAndEight) {
  Record(5);
  // The menu command opens the same screen as the wheel.
  OnCommand(kCmdRewind, 0);
  ASSERT_NE(g_BacklogWnd, nullptr);
  EXPECT_EQ(g_BacklogView.thumb_length, 500);
  BacklogOnKeyDown(plat::kVkHome);
  BacklogOnKeyDown(plat::kVkUp);
  EXPECT_EQ(g_BacklogView.top, 0);
  std::vector<int32_t> steps;
  // The upper button halves the step and the lower one doubles it. From 2 the first four clicks
  // give 1 and stay there; the next four give 2, 4, 8 and again 8. The comma makes each click take
  // effect before its result is stored.
  for (int i = 0; i < 4; ++i) BacklogOnLButtonUp(770, 560), steps.push_back(g_BacklogView.wheel_step);
  for (int i = 0; i < 4; ++i) BacklogOnLButtonUp(770, 580), steps.push_back(g_BacklogView.wheel_step);
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 1, 1, 1, 2, 4, 8, 8}));
}

TEST_F(BacklogScreenTest, RefusedWhileReplayingOrWithNothingRecorded) {
  Record(0);
  ShowBacklog();
  EXPECT_EQ(g_BacklogWnd, nullptr);
  Record(3);
  g_RewindIndex = 5;
  ShowBacklog();
  EXPECT_EQ(g_BacklogWnd, nullptr);
  // Set back first, so that the recording flag alone is left to refuse the third attempt.
  g_RewindIndex = -2;
  g_BacklogOn = 0;
  ShowBacklog();
  EXPECT_EQ(g_BacklogWnd, nullptr) << "recording off";
}

TEST_F(BacklogScreenTest, SevenOptionsTakeTwoColumns) {
  Record(1);
  const uint32_t choice = Here();
  for (const char* option : {"one", "two", "three", "four", "five", "six", "seven"}) Add(option);
  Add("");
  // Installed again, because the added options lengthened the image and may have moved it.
  Install();
  g_BacklogRing[1] = {choice, 0, {}, 0, kBacklogNoVoice, 7, 0, 0, 0, 6, 0};  // answered: six
  g_BacklogWrite = 2;
  // Set before the screen opens, since opening draws the page with it. Red sits in the lowest
  // byte, so 0x00A0C0E0 is expected on the layer as 0xE0C0A0.
  g_ReadTextColor = 0x00A0C0E0;
  ShowBacklog();
  ASSERT_NE(g_BacklogWnd, nullptr);
  // Whole-number division gives 66 + 6 + 7 = 79, the top of the second row. Lines are 14 pixels
  // apart, so the fifth option starts at y + 56, and the second column begins 300 pixels right of
  // the first.
  const int32_t y = 66 + 6 + 22 / 3;  // the second row
  EXPECT_TRUE(Ink(444, y, 520, y + 14)) << "six, in the second column";
  EXPECT_TRUE(Ink(444, y + 14, 520, y + 28)) << "seven below it";
  EXPECT_FALSE(Ink(444, y + 28, 520, y + 56));
  EXPECT_TRUE(Ink(144, y + 56, 220, y + 70)) << "five ends the first column";
  EXPECT_FALSE(Ink(144, y + 70, 220, y + 84));
  EXPECT_TRUE(Ink(24, y, 140, y + 20)) << "the choice label";
  EXPECT_EQ(InkColour(24, y, 140, y + 20), 0xE0C0A0u) << "in the first colour of RCOLOR (red in bits 0-7)";
}

// Pages drawn one after another keep the voice marks that stay as they were and redraw the rest:
// each row's mark (both labels, and whether it is shown) is what a window opened afresh on the
// same page shows, over pages of voiced, silent and nameless entries in both fonts.
TEST_F(BacklogScreenTest, VoiceMarksKeptFromPageToPageAreThoseOfAFreshPage) {
  Record(40);
  for (int32_t i = 0; i < 40; ++i) {
    BacklogEntry& e = g_BacklogRing[i];
    // The periods 3, 5 and 7 share no factor, so no two of the 40 entries repeat the same place in
    // all three patterns, and neighbouring pages mix voice, name and font differently.
    e.archive = i % 3 == 0 ? kBacklogNoVoice : 1;
    e.name_index = i % 5 == 4 ? 0 : 1;
    e.style = static_cast<uint8_t>(i % 7 < 3 ? 1 : 0);
  }
  using Label = std::vector<uint8_t>;
  // Copies the pixels instead of keeping pointers, because the window that owns the labels is
  // closed before the comparison.
  const auto marks = [] {
    std::vector<Label> out;
    for (int row = 0; row < kBacklogPerPage; ++row) {
      TextButton* b = Mark(row);
      for (const auto& label : b->m_labels) {
        out.emplace_back(label->PlaneA(), label->PlaneA() + label->PlaneBytes());
        out.emplace_back(label->PlaneB(), label->PlaneB() + label->PlaneBytes());
      }
      out.push_back({static_cast<uint8_t>(b->m_enabled)});
    }
    return out;
  };
  ShowBacklog();
  ASSERT_NE(g_BacklogWnd, nullptr);
  // Each top is drawn over the page the previous turn left, then in a window just opened. Going
  // from 8 to 3 shares some entries at other rows, 3 to 3 changes nothing, and 32 is the newest
  // page of 40.
  for (const int32_t top : {0, 8, 3, 3, 24, 21, 0, 32, 8}) {
    SCOPED_TRACE(top);
    BacklogDrawPage(top, 0);
    const std::vector<Label> kept = marks();
    BacklogClose();
    ShowBacklog();
    ASSERT_NE(g_BacklogWnd, nullptr);
    BacklogDrawPage(top, 0);
    EXPECT_TRUE(marks() == kept);
  }
}

TEST_F(BacklogScreenTest, TheMessageLinesAndTheNamePlateWaitAsideWhileTheScreenIsUp) {
  Record(3);
  // The empty third line checks that each line returns to its own place instead of closing the
  // gap.
  const char* lines[kMsgLineCount] = {"first", "second", "", "fourth"};
  for (int i = 0; i < kMsgLineCount; ++i) std::strcpy(g_MsgLines[i], lines[i]);
  std::strcpy(g_ChoiceTexts[0], "left over");
  g_PendingNamePlate = 2;
  g_Gfx->m_msgLayer.m_plateDrawn = 1;
  // With the link in place, GfxRenderFrame could draw the plate again; the pending value must be
  // held in the view for that not to happen.
  g_FrameLinks.show_speaker_name = &ShowSpeakerName;  // as start-up installs it
  ShowBacklog();
  ASSERT_NE(g_BacklogWnd, nullptr);
  for (int i = 0; i < kMsgLineCount; ++i) EXPECT_EQ(g_MsgLines[i][0], '\0') << i;
  EXPECT_EQ(g_ChoiceTexts[0][0], '\0');
  EXPECT_EQ(g_BacklogView.pending_plate, 2);
  GfxRenderFrame();
  EXPECT_EQ(g_Gfx->m_msgLayer.m_plateDrawn, 0) << "no frame brings the plate back over the screen";
  EXPECT_EQ(g_Gfx->m_msgLayer.m_shown, 0);

  BacklogOnLButtonUp(770, 10);  // the close button
  ASSERT_EQ(g_BacklogWnd, nullptr);
  for (int i = 0; i < kMsgLineCount; ++i) EXPECT_STREQ(g_MsgLines[i], lines[i]) << i;
  EXPECT_EQ(g_PendingNamePlate, 2);
  EXPECT_EQ(g_Gfx->m_msgLayer.m_plateDrawn, 1) << "the plate drawn again";
  EXPECT_EQ(g_Gfx->m_msgLayer.m_shown, 1);
  EXPECT_EQ(g_WaitReason, WaitReason::kClickWait);
}

TEST_F(BacklogScreenTest, LeavingWhileAChoiceWaitedShowsTheChoiceAgain) {
  Record(3);
  g_GameMode = GameMode::kSelect;
  g_ResumeOp = 112;
  // Differs from the position SetUp put in g_ScriptPc, so finding message_ there afterwards shows
  // that leaving took the choice's offset and not the saved read position.
  g_ResumeOffset = message_;
  ShowBacklog();
  ASSERT_NE(g_BacklogWnd, nullptr);
  BacklogOnLButtonUp(770, 10);  // the close button
  EXPECT_EQ(g_BacklogWnd, nullptr);
  EXPECT_NE(g_GameMode, GameMode::kSelect) << "the panel is built again by the command";
  EXPECT_EQ(g_ResumeOp, 0u);
  EXPECT_EQ(g_ScriptPc, message_) << "the script goes on at the choice";
  // Running the script brings the choice back, whereas leaving from a plain message goes back to
  // waiting for a click.
  EXPECT_EQ(g_WaitReason, WaitReason::kRunScript);
}

}  // namespace
