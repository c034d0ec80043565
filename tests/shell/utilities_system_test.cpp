// The utilities that reach the platform: the cursor stack, the writable file copy and the
// application-data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/window.h"
#include "shell/utilities.h"
#include "support/temp_folder.h"

// The option belongs to the options file; this stands in when it is not linked.
__attribute__((weak)) int32_t g_OptAutoMCur;

namespace {

namespace fs = std::filesystem;

// The stack, its depth and the option are globals, so both SetUp and TearDown clear them. Each
// test starts with the pointer at (100, 200), the position that a complete unwind has to reach.
class CursorStack : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::InitPlatform(plat::Backend::Headless);
    ASSERT_TRUE(plat::CreateMainWindow("t", 640, 480, 0, 0));
    plat::SetCursorClientPos(100, 200);
    ClearCursorStack();
    g_OptAutoMCur = 1;
  }
  void TearDown() override {
    ClearCursorStack();
    g_OptAutoMCur = 0;
    plat::DestroyMainWindow();
    plat::ShutdownPlatform();
  }
  static std::pair<int, int> Pos() {
    const plat::GamePoint p = plat::GetCursorPos();
    return {p.x, p.y};
  }
};

// A push saves where the pointer is at that moment, not where the previous move put it. The first
// push saves (100, 200); the second comes after the player's move and saves (30, 40), so the first
// pop goes there and not to (4, 4).
TEST_F(CursorStack, NestedPushesAndPopsReturnToTheStart) {
  MoveCursor(4, 4, true);
  EXPECT_EQ(Pos(), std::make_pair(4, 4));
  plat::SetCursorClientPos(30, 40);  // the player moves the pointer meanwhile
  MoveCursor(50, -1, true);          // a negative coordinate keeps the current one
  EXPECT_EQ(Pos(), std::make_pair(50, 40));
  EXPECT_EQ(g_CursorDepth, 2);
  PopCursor();
  EXPECT_EQ(Pos(), std::make_pair(30, 40));
  // A popped slot is reset to -1 in both coordinates; index 1 held the second push.
  EXPECT_EQ(g_CursorSaved[1].x, -1);
  EXPECT_EQ(g_CursorSaved[1].y, -1);
  PopCursor();
  EXPECT_EQ(Pos(), std::make_pair(100, 200));
  EXPECT_EQ(g_CursorDepth, 0);
  PopCursor();  // empty: nothing happens
  EXPECT_EQ(Pos(), std::make_pair(100, 200));
  MoveCursor(7, 8, false);  // a move without push remembers nothing
  EXPECT_EQ(Pos(), std::make_pair(7, 8));
  EXPECT_EQ(g_CursorDepth, 0);
}

TEST_F(CursorStack, OffOptionNeverMovesOrPushes) {
  g_OptAutoMCur = 0;
  // Even with push requested the option is checked first, so the depth stays 0 and no later pop
  // can move the pointer.
  MoveCursor(4, 4, true);
  EXPECT_EQ(Pos(), std::make_pair(100, 200));
  EXPECT_EQ(g_CursorDepth, 0);
}

// Ten slots take the start and then (1, 1) to (9, 9), each push saving the position before its own
// move. The eleventh finds the stack full and saves nothing, so (10, 10) is lost and the first pop
// goes from (11, 11) straight to (9, 9). Nine more pops reach slot 0, the start.
TEST_F(CursorStack, ElevenPushesAreSafeAndTenPopsUnwindThem) {
  for (int i = 0; i < 11; ++i) MoveCursor(i + 1, i + 1, true);
  EXPECT_EQ(g_CursorDepth, kCursorStackSize);
  EXPECT_EQ(Pos(), std::make_pair(11, 11));  // the eleventh push only moved
  PopCursor();                               // a pop at depth 10 works
  EXPECT_EQ(Pos(), std::make_pair(9, 9));
  for (int i = 0; i < 9; ++i) PopCursor();
  EXPECT_EQ(Pos(), std::make_pair(100, 200));
  EXPECT_EQ(g_CursorDepth, 0);
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::NewTempFolder("utilities_test_");
  }
  void TearDown() override {
    std::error_code ec;
    // Passing an error code keeps both calls from throwing, which matters for tests that never
    // made a dst file.
    fs::permissions(dir_ / "dst", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string P(const char* name) const { return (dir_ / name).string(); }
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before the caller goes on.
  void Write(const char* name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Looks at the permission bit and does not try to write, so the answer is the same for a user
  // who may write to read-only files.
  static bool OwnerWritable(const std::string& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
  }
  fs::path dir_;
};

TEST_F(TempFolder, CopyFileWritableMakesOnlyASuccessfulCopyWritable) {
  Write("src", "voice");
  // With a read-only source, a copy that merely took over the source's permissions would fail the
  // writable check below.
  fs::permissions(P("src"), fs::perms::owner_read, fs::perm_options::replace);
  EXPECT_TRUE(CopyFileWritable(P("src").c_str(), P("dst").c_str(), true));
  EXPECT_EQ(Read("dst"), "voice");
  EXPECT_TRUE(OwnerWritable(P("dst")));

  // An existing destination with fail-if-exists: the copy fails and the file keeps its mode.
  fs::permissions(P("dst"), fs::perms::owner_read, fs::perm_options::replace);
  fs::permissions(P("src"), fs::perms::owner_all, fs::perm_options::replace);
  Write("src", "other");
  EXPECT_FALSE(CopyFileWritable(P("src").c_str(), P("dst").c_str(), true));
  EXPECT_FALSE(OwnerWritable(P("dst")));
  EXPECT_EQ(Read("dst"), "voice");

  EXPECT_FALSE(CopyFileWritable(P("missing").c_str(), P("dst2").c_str(), false));
  EXPECT_FALSE(fs::exists(P("dst2")));
}

TEST_F(TempFolder, CopyFileWritableReplacesWhenAllowed) {
  Write("src", "new");
  Write("dst", "old");
  // The last argument means fail if the destination exists; false lets the copy replace it.
  EXPECT_TRUE(CopyFileWritable(P("src").c_str(), P("dst").c_str(), false));
  EXPECT_EQ(Read("dst"), "new");
}

TEST(GetAppDataFolder, WritesAFolderWithoutTrailingSlashWithinTheBuffer) {
  char buf[512];
  const int r = GetAppDataFolder(buf, sizeof buf);
  const std::string folder = buf;
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  // A result of 1 promises an existing folder. Otherwise the buffer holds the fallback, so only
  // the checks on its text apply.
  if (r == 1) {
    EXPECT_TRUE(fs::is_directory(folder));
  }

  // Filled with marks and left without a terminator, so the "." and the zero after it can only
  // come from the call.
  char tiny[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetAppDataFolder(tiny, sizeof tiny), 0);  // does not fit: the fallback
  EXPECT_STREQ(tiny, ".");
}

}  // namespace
