// Game paths, files, exclusive opens and atomic replacement, in a fresh folder per test.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Runs the file layer against a real temporary folder that is also the process's current folder,
// so that relative game paths resolve inside it. The Put, Get and List helpers go around the layer
// through the standard library, and a test can therefore compare what the layer reports with what
// is on disk. The current folder and the injected fault outlive a single test object, which is why
// SetUp and TearDown both deal with them. The tests mix names of different case in one folder and
// so need a case-sensitive file system.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    old_ = CurrentFolder();
    // mkdtemp overwrites the six X's in place, so the template has to be a writable string, and
    // the folder's real name is read back from it.
    std::string tmpl = (fs::temp_directory_path() / "files_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // Symbolic links in the temporary path are resolved here, because Resolved compares paths with
    // root_ byte by byte and needs one fixed spelling.
    root_ = fs::canonical(tmpl).string();
    ASSERT_EQ(SetCurrentFolder(root_), FileError::kNone);
    InjectFileFaultForTest(FileFault::kNone);
  }
  // A fault that a failed test left armed is cleared first. The process then steps out of root_
  // before the folder is deleted, so the next test's CurrentFolder call does not start from a
  // folder that is gone.
  void TearDown() override {
    InjectFileFaultForTest(FileFault::kNone);
    SetCurrentFolder(old_);
    fs::remove_all(root_);
  }
  // Writes a file without the layer knowing, creating missing parent folders and replacing old
  // contents. The unnamed stream closes at the end of its statement, so the data can be read by
  // the next line.
  void Put(const std::string& rel, const std::string& data) {
    const fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
  }
  // A file that can't be opened also gives an empty string, so comparing with "" would not tell a
  // missing file from an empty one.
  std::string Get(const std::string& rel) {
    std::ifstream in(fs::path(root_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in a folder of the fixture, to see that no temporary file was left behind.
  std::vector<std::string> List(const std::string& rel = "") {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(root_) / rel))
      names.push_back(e.path().filename().string());
    // Directory iteration has no defined order. After sorting by byte, upper-case names come
    // before lower-case ones, which the expected lists rely on.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Resolved(const char* game_path, PathOrigin origin = PathOrigin::kData,
                       bool for_create = false) {
    std::string out = "stale";
    if (!ResolveGamePath(game_path, origin, &out, for_create)) {
      EXPECT_TRUE(out.empty());
      return "<none>";
    }
    return out.substr(0, root_.size()) == root_ ? out.substr(root_.size()) : out;
  }

  std::string old_;
  // Absolute path of the test's folder without a trailing slash, so a stripped result begins with
  // '/', as in "/cg/st.cgf".
  std::string root_;
};

// Folders and leaf names are both matched without regard to case, and the result carries the
// spelling found on disk. Doubled separators, a leading ".\" and a trailing separator make no
// difference.
TEST_F(FilesTest, ResolvesGamePathsCaseInsensitively) {
  Put("cg/st.cgf", "picture");
  Put("Save/SaveData.SAV", "");
  Put("Voice/Sub/a01.wav", "");
  struct Case {
    const char* game_path;
    bool for_create;
    const char* expected;
  };
  const Case cases[] = {
      {"CG\\ST.CGF", false, "/cg/st.cgf"},
      {"cg/st.cgf", false, "/cg/st.cgf"},
      {"Cg\\St.cGf", false, "/cg/st.cgf"},
      {".\\CG\\\\ST.CGF", false, "/cg/st.cgf"},
      {"SAVE\\SAVEDATA.SAV", false, "/Save/SaveData.SAV"},
      {"VOICE\\SUB\\A01.WAV", false, "/Voice/Sub/a01.wav"},
      {"SAVE\\", false, "/Save"},
      {"CG\\NONE.CGF", false, "<none>"},
      {"NOPE\\ST.CGF", false, "<none>"},
      {"SAVE\\NEW.DAT", true, "/Save/NEW.DAT"},          // the new leaf is kept as given
      {"SAVE\\savedata.sav", true, "/Save/SaveData.SAV"}, // an existing match wins
      {"NOPE\\NEW.DAT", true, "<none>"},                 // the folder must exist
  };
  for (const Case& c : cases) EXPECT_EQ(Resolved(c.game_path, PathOrigin::kData, c.for_create), c.expected) << c.game_path;

  // The same folded name must also work for opening, and the bytes read show that it reached the
  // intended file.
  File f;
  ASSERT_EQ(f.Open("CG\\ST.CGF", PathOrigin::kData, OpenMode::kRead), FileError::kNone);
  char buf[16] = {};
  size_t got = 0;
  ASSERT_EQ(f.Read(buf, sizeof buf, &got), FileError::kNone);
  EXPECT_EQ(std::string(buf, got), "picture");
  EXPECT_EQ(f.Close(), FileError::kNone);
}

// Two files differ only in case here. An exact spelling picks its own file; "Dup.Txt" equals
// neither, so the folded match takes "DUP.TXT", as 'D' (0x44) sorts before 'd' (0x64).
TEST_F(FilesTest, ExactMatchWinsAndFoldedChoiceIsStable) {
  Put("dup.txt", "lower");
  Put("DUP.TXT", "upper");
  EXPECT_EQ(Resolved("dup.txt"), "/dup.txt");
  EXPECT_EQ(Resolved("DUP.TXT"), "/DUP.TXT");
  EXPECT_EQ(Resolved("Dup.Txt"), "/DUP.TXT");  // first in byte order
}

TEST_F(FilesTest, Cp932NamesResolveToTheirUtf8Files) {
  // "データ\セーブ.dat" and "表\表.txt" (0x95 0x5C: the second byte is a backslash).
  Put("\u30C7\u30FC\u30BF/\u30BB\u30FC\u30D6.dat", "jp");
  Put("\u8868/\u8868.txt", "table");
  EXPECT_EQ(Resolved("\x83\x66\x81\x5B\x83\x5E\\\x83\x5A\x81\x5B\x83\x75.DAT"),
            "/\u30C7\u30FC\u30BF/\u30BB\u30FC\u30D6.dat");
  // The folder part is the bytes 95 5C 5C: the first 5C is the trail byte of the kanji and only
  // the second one separates. Splitting at each 5C byte would cut the character in half.
  EXPECT_EQ(Resolved("\x95\x5C\\\x95\x5C.TXT"), "/\u8868/\u8868.txt");
  // A leaf that doesn't exist yet is converted as well: 0x83 0x5A becomes U+30BB in the UTF-8 name
  // that would be created.
  EXPECT_EQ(Resolved("\x95\x5C\\\x83\x5A.new", PathOrigin::kData, true), "/\u8868/\u30BB.new");
  std::vector<uint8_t> data;
  ASSERT_EQ(ReadWholeFile("\x95\x5C\\\x95\x5C.txt", PathOrigin::kData, &data, 100), FileError::kNone);
  EXPECT_EQ(std::string(data.begin(), data.end()), "table");
  // A real folder given in UTF-8 with '/' is found by its own bytes.
  EXPECT_EQ(Resolved((root_ + "/\u8868/\u8868.TXT").c_str(), PathOrigin::kGame), "/\u8868/\u8868.txt");
}

TEST_F(FilesTest, DataNamesMayNotLeaveTheirRoot) {
  Put("cg/st.cgf", "");
  fs::create_directories(fs::path(root_) / "sub");
  // From inside "sub", "..\cg\st.cgf" names a file that exists. Its refusal under kData therefore
  // comes from the step up and not from a missing file, and the same path resolves under kGame
  // further down.
  ASSERT_EQ(SetCurrentFolder(root_ + "/sub"), FileError::kNone);
  // Covers steps up, absolute paths with either separator, drive letters and the empty name.
  // "x\..\y" is refused although it would end inside the root, so it is the ".." itself that
  // counts.
  const char* refused[] = {"..\\cg\\st.cgf", "CG\\..\\..\\x", "x\\..\\y", "..",
                           "/etc/passwd", "\\etc\\passwd", "C:\\GAME\\CG\\ST.CGF", "c:st.cgf",
                           ""};
  for (const char* p : refused) {
    std::string out = "stale";
    FileError e = FileError::kNone;
    EXPECT_FALSE(ResolveGamePath(p, PathOrigin::kData, &out, false, &e)) << p;
    EXPECT_EQ(e, FileError::kRefused) << p;
    EXPECT_TRUE(out.empty());
    File f;
    // kCreate is used because it would make a new file if the name got through; the refusal has to
    // come before that.
    EXPECT_EQ(f.Open(p, PathOrigin::kData, OpenMode::kCreate), FileError::kRefused) << p;
  }
  // The program's own paths may be absolute and may step up; drive letters mean nothing here.
  EXPECT_EQ(Resolved("..\\CG\\ST.CGF", PathOrigin::kGame), "/cg/st.cgf");
  EXPECT_EQ(Resolved((root_ + "\\CG\\ST.CGF").c_str(), PathOrigin::kGame), "/cg/st.cgf");
  EXPECT_EQ(Resolved("C:\\CG\\ST.CGF", PathOrigin::kGame), "<none>");
}

// Write, sync and rename faults all strike before the target changes, so the old contents must
// survive and the temporary must be gone. ReplaceFile reports kIo in each case.
TEST_F(FilesTest, InterruptedReplaceLeavesTheOldFileWhole) {
  Put("SAVE/option.ini", "old contents");
  for (FileFault fault : {FileFault::kWrite, FileFault::kSync, FileFault::kRename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    InjectFileFaultForTest(fault);
    EXPECT_EQ(ReplaceFile("SAVE\\OPTION.INI", "new", 3), FileError::kIo);
    EXPECT_EQ(Get("SAVE/option.ini"), "old contents");
    EXPECT_EQ(List("SAVE"), std::vector<std::string>{"option.ini"});
  }
  // After the rename the new file is in place, but a failed folder flush is still reported.
  InjectFileFaultForTest(FileFault::kFolderSync);
  // An error here does not mean that the old contents are still there: the rename has already
  // happened, and only the flush of the folder failed.
  EXPECT_EQ(ReplaceFile("SAVE\\OPTION.INI", "newer", 5), FileError::kIo);
  EXPECT_EQ(Get("SAVE/option.ini"), "newer");
  EXPECT_EQ(List("SAVE"), std::vector<std::string>{"option.ini"});

  // No fault is cleared before this call. Each injected fault is used up by the operation it
  // fails, so this replace runs normally.
  EXPECT_EQ(ReplaceFile("SAVE\\OPTION.INI", "newest", 6), FileError::kNone);
  EXPECT_EQ(Get("SAVE/option.ini"), "newest");
  // The finished file has mode 0644: read and write for the owner, read for group and others.
  EXPECT_EQ(fs::status(fs::path(root_) / "SAVE/option.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// A temporary is named by a dot, the target's on-disk name, ".tmp." and six letters or digits.
// Only regular files of that form which no writer still holds may be removed.
TEST_F(FilesTest, StaleTemporariesOfTheTargetAreRemovedBeforeAReplace) {
  // What a killed replace leaves behind, and names that only look like it.
  Put("SAVE/f_data.flg", "old");
  for (const char* stale : {".f_data.flg.tmp.AbC123", ".f_data.flg.tmp.zz09zz"})
    Put(std::string("SAVE/") + stale, "torn");
  const std::vector<std::string> kept = {
      ".f_data.flg.tmp.abc",      // not six characters
      ".f_data.flg.tmp.abc-12",   // not letters and digits
      ".f_mess.flg.tmp.abcdef",   // another file's
      "f_data.flg.tmp.abcdef",    // not hidden
  };
  for (const std::string& name : kept) Put("SAVE/" + name, "x");
  // The folder's name fits the pattern exactly, yet it must stay: the cleanup takes files only.
  fs::create_directories(fs::path(root_) / "SAVE/.f_data.flg.tmp.dir123");
  // A replace of the same file still at work keeps its temporary and can finish.
  AtomicWriter busy;
  ASSERT_EQ(busy.Begin("SAVE\\F_DATA.FLG"), FileError::kNone);
  ASSERT_EQ(busy.Write("busy", 4), FileError::kNone);

  // This replace runs while the other writer is still open on the same target. It must clear the
  // two stale files but leave the busy writer's temporary, or the later Commit would have nothing
  // to rename.
  ASSERT_EQ(ReplaceFile("SAVE\\F_DATA.FLG", "new", 3), FileError::kNone);
  EXPECT_EQ(Get("SAVE/f_data.flg"), "new");
  std::vector<std::string> want = kept;
  want.push_back(".f_data.flg.tmp.dir123");
  want.push_back("f_data.flg");
  std::vector<std::string> now = List("SAVE");
  ASSERT_EQ(now.size(), want.size() + 1);  // and the busy writer's temporary
  for (const std::string& name : want)
    EXPECT_NE(std::find(now.begin(), now.end(), name), now.end()) << name;
  // The commit that comes last wins, so "busy" replaces the "new" written in between.
  ASSERT_EQ(busy.Commit(), FileError::kNone);
  EXPECT_EQ(Get("SAVE/f_data.flg"), "busy");
  // The folder and the target were appended after the kept names, so the expected list has to be
  // sorted before it can equal what List returns.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(List("SAVE"), want);
}

TEST_F(FilesTest, ReplacesOfOneFileAtTheSameTimeAllSucceedAndLeaveOneWholeVersion) {
  // Each replace first removes the temporaries nobody holds; another replace's temporary is
  // unlocked for a moment after it is made.
  Put("SAVE/f_data.flg", "old");
  constexpr int kThreads = 4, kEach = 100;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failed] {
      for (int i = 0; i < kEach; ++i) {
        // Each version starts with 64 copies of its thread's letter, then the round number: thread
        // 1 in round 7 writes 64 times 'b' and "7". A file mixed from two threads would show
        // differing letters.
        const std::string data = std::string(64, static_cast<char>('a' + t)) + std::to_string(i);
        // Failures are only counted in the threads, through an atomic, and checked after the join.
        if (ReplaceFile("SAVE\\F_DATA.FLG", data.data(), data.size()) != FileError::kNone) ++failed;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(List("SAVE"), std::vector<std::string>{"f_data.flg"});
  const std::string last = Get("SAVE/f_data.flg");
  // Each version has at least one digit after the 64 letters. This must hold before last[0] is
  // read and the letters are compared.
  ASSERT_GT(last.size(), 64u);
  EXPECT_EQ(last.substr(0, 64), std::string(64, last[0])) << last;
}

// One writer object is taken through abort, failure and success, and Begin must work again after
// each. Until a Commit succeeds the target keeps "flags v1", and no ending may leave a temporary
// behind.
TEST_F(FilesTest, AtomicWriterCommitsOrLeavesNothing) {
  Put("f_data.flg", "flags v1");
  {
    AtomicWriter w;
    ASSERT_EQ(w.Begin("F_DATA.FLG"), FileError::kNone);
    ASSERT_EQ(w.Write("half", 4), FileError::kNone);
    EXPECT_EQ(List().size(), 2u);  // the temporary beside the target
  }  // destroyed without Commit
  EXPECT_EQ(Get("f_data.flg"), "flags v1");
  EXPECT_EQ(List(), std::vector<std::string>{"f_data.flg"});

  AtomicWriter w;
  ASSERT_EQ(w.Begin("F_DATA.FLG"), FileError::kNone);
  w.Abort();
  // After Abort there is nothing to commit, and this is reported as kNotOpen, not as success.
  EXPECT_EQ(w.Commit(), FileError::kNotOpen);
  EXPECT_EQ(List(), std::vector<std::string>{"f_data.flg"});

  ASSERT_EQ(w.Begin("F_DATA.FLG"), FileError::kNone);
  InjectFileFaultForTest(FileFault::kWrite);
  EXPECT_EQ(w.Write("a", 1), FileError::kIo);
  // The injected fault was used up by the first write. This one fails because the writer remembers
  // the earlier error; otherwise a later Commit could install a file with a piece missing.
  EXPECT_EQ(w.Write("b", 1), FileError::kIo);  // a failure sticks
  EXPECT_EQ(w.Commit(), FileError::kIo);
  EXPECT_EQ(Get("f_data.flg"), "flags v1");
  EXPECT_EQ(List(), std::vector<std::string>{"f_data.flg"});

  ASSERT_EQ(w.Begin("F_DATA.FLG"), FileError::kNone);
  ASSERT_EQ(w.Write("flags ", 6), FileError::kNone);
  ASSERT_EQ(w.Write("v2", 2), FileError::kNone);
  EXPECT_EQ(w.Commit(), FileError::kNone);
  EXPECT_FALSE(w.IsActive());
  EXPECT_EQ(Get("f_data.flg"), "flags v2");
  EXPECT_EQ(List(), std::vector<std::string>{"f_data.flg"});

  // A new file through the writer, then a folder is never replaced.
  ASSERT_EQ(w.Begin("F_MESS.FLG"), FileError::kNone);
  // A Commit without a single Write is valid and creates an empty file.
  ASSERT_EQ(w.Commit(), FileError::kNone);
  EXPECT_TRUE(FileExists("f_mess.flg"));
  fs::create_directories(fs::path(root_) / "dir");
  EXPECT_EQ(ReplaceFile("DIR", "x", 1), FileError::kRefused);
}

// An exclusive open is refused while another exclusive open of the same file is held, whatever
// case the name is given in and whatever mode is asked for.
TEST_F(FilesTest, ExclusiveOpens) {
  Put("SAVE/SaveData.SAV", "records");
  File first;
  ASSERT_EQ(first.Open("SAVE\\SAVEDATA.SAV", PathOrigin::kGame, OpenMode::kOpenAlways,
                       Share::kExclusive),
            FileError::kNone);
  for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kCreate}) {
    File second;
    EXPECT_EQ(second.Open("save\\savedata.sav", PathOrigin::kGame, mode, Share::kExclusive),
              FileError::kLocked);
    EXPECT_FALSE(second.IsOpen());
  }
  EXPECT_EQ(Get("SAVE/SaveData.SAV"), "records");  // the refused create did not truncate it
  File shared;
  // The lock binds exclusive opens only. A plain open gets through while it is held, and this
  // File, still open below, does not stop the next exclusive open either.
  EXPECT_EQ(shared.Open("SAVE\\SAVEDATA.SAV", PathOrigin::kGame, OpenMode::kRead), FileError::kNone);
  ASSERT_EQ(first.Close(), FileError::kNone);
  File again;
  EXPECT_EQ(again.Open("SAVE\\SAVEDATA.SAV", PathOrigin::kGame, OpenMode::kReadWrite,
                       Share::kExclusive),
            FileError::kNone);
  // Moving a File moves the lock with it.
  File moved = std::move(again);
  File other;
  EXPECT_EQ(other.Open("SAVE\\SAVEDATA.SAV", PathOrigin::kGame, OpenMode::kRead, Share::kExclusive),
            FileError::kLocked);
  EXPECT_EQ(moved.Close(), FileError::kNone);
  // The failed open above left the File usable, so the same object can try again once the lock is
  // released.
  EXPECT_EQ(other.Open("SAVE\\SAVEDATA.SAV", PathOrigin::kGame, OpenMode::kRead, Share::kExclusive),
            FileError::kNone);
}

TEST_F(FilesTest, ReadWriteSeekAtOffsets) {
  File f;
  // kReadWrite needs an existing file, while kOpenAlways creates a missing one.
  EXPECT_EQ(f.Open("NEW.SAV", PathOrigin::kGame, OpenMode::kReadWrite), FileError::kNotFound);
  ASSERT_EQ(f.Open("NEW.SAV", PathOrigin::kGame, OpenMode::kOpenAlways), FileError::kNone);
  ASSERT_EQ(f.Write("header", 6), FileError::kNone);
  ASSERT_EQ(f.Write("0123456789", 10), FileError::kNone);
  int64_t size = 0, pos = 0;
  ASSERT_EQ(f.Size(&size), FileError::kNone);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(f.Tell(), 16);
  // Offset 9 is the six header bytes plus three digits, so "xy" overwrites "34" and the file
  // becomes "header012xy56789". The position is then 11, and going back 2 gives 9 again.
  ASSERT_EQ(f.Seek(6 + 3, SeekFrom::kStart, &pos), FileError::kNone);
  EXPECT_EQ(pos, 9);
  ASSERT_EQ(f.Write("xy", 2), FileError::kNone);
  ASSERT_EQ(f.Seek(-2, SeekFrom::kCurrent, &pos), FileError::kNone);
  EXPECT_EQ(pos, 9);
  char buf[8] = {};
  ASSERT_EQ(f.ReadExact(buf, 3), FileError::kNone);
  EXPECT_EQ(std::string(buf, 3), "xy5");
  ASSERT_EQ(f.Seek(-1, SeekFrom::kEnd, &pos), FileError::kNone);
  EXPECT_EQ(pos, 15);
  size_t got = 99;
  // Only the byte at offset 15 is left, so Read succeeds with a count of 1. At the end it succeeds
  // again with 0; ReadExact is the call that turns a short read into an error.
  ASSERT_EQ(f.Read(buf, sizeof buf, &got), FileError::kNone);
  EXPECT_EQ(got, 1u);
  ASSERT_EQ(f.Read(buf, sizeof buf, &got), FileError::kNone);
  EXPECT_EQ(got, 0u);                                // the end
  EXPECT_EQ(f.ReadExact(buf, 1), FileError::kIo);    // short read is a failure
  // 16 - 100 would be before the start of the file.
  EXPECT_EQ(f.Seek(-100, SeekFrom::kCurrent), FileError::kIo);
  EXPECT_EQ(f.Tell(), 16);                           // a refused seek does not move
  EXPECT_EQ(f.Sync(), FileError::kNone);
  EXPECT_EQ(f.Close(), FileError::kNone);
  // Closing a File that is already closed is not an error.
  EXPECT_EQ(f.Close(), FileError::kNone);
  EXPECT_EQ(Get("NEW.SAV"), "header012xy56789");

  // Every operation on a closed file says so.
  EXPECT_EQ(f.Read(buf, 1, &got), FileError::kNotOpen);
  EXPECT_EQ(f.Write("a", 1), FileError::kNotOpen);
  EXPECT_EQ(f.Seek(0, SeekFrom::kStart), FileError::kNotOpen);
  EXPECT_EQ(f.Size(&size), FileError::kNotOpen);
  EXPECT_EQ(f.Tell(), -1);

  // kCreate empties, kOpenAlways keeps; a folder is no file.
  ASSERT_EQ(f.Open("new.sav", PathOrigin::kGame, OpenMode::kOpenAlways), FileError::kNone);
  ASSERT_EQ(f.Size(&size), FileError::kNone);
  EXPECT_EQ(size, 16);
  // The File is still open from the line before last: Open may be called again without a Close,
  // and the new mode applies.
  ASSERT_EQ(f.Open("new.sav", PathOrigin::kGame, OpenMode::kCreate), FileError::kNone);
  ASSERT_EQ(f.Size(&size), FileError::kNone);
  EXPECT_EQ(size, 0);
  fs::create_directories(fs::path(root_) / "folder");
  EXPECT_EQ(f.Open("FOLDER", PathOrigin::kGame, OpenMode::kRead), FileError::kNotFound);
  // The File held new.sav before this attempt. A failed Open leaves it closed and does not fall
  // back to the earlier file.
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(FilesTest, PositionedReadsAndWritesLeaveThePosition) {
  File f;
  ASSERT_EQ(f.Open("SLOTS.SAV", PathOrigin::kGame, OpenMode::kOpenAlways), FileError::kNone);
  ASSERT_EQ(f.Write("head", 4), FileError::kNone);
  // Past the end: the gap between reads as zeros.
  ASSERT_EQ(f.WriteAt(10, "rec", 3), FileError::kNone);
  EXPECT_EQ(f.Tell(), 4);
  char buf[16] = {};
  size_t got = 0;
  ASSERT_EQ(f.ReadAt(2, buf, sizeof buf, &got), FileError::kNone);
  // Reading from offset 2 gives "ad", six zeros for offsets 4 to 9, then "rec": 2 + 6 + 3 = 11
  // bytes. The length is passed explicitly because the literal contains NULs.
  EXPECT_EQ(std::string(buf, got), std::string("ad\0\0\0\0\0\0rec", 11));
  EXPECT_EQ(f.Tell(), 4);
  // Offset 13 is exactly the end, which counts as a successful read of nothing; only a negative
  // offset is an error.
  ASSERT_EQ(f.ReadAt(13, buf, 4, &got), FileError::kNone);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(f.ReadAt(-1, buf, 4, &got), FileError::kIo);
  EXPECT_EQ(f.WriteAt(-1, "x", 1), FileError::kIo);

  // Truncate cuts and extends with zeros, the position unmoved.
  ASSERT_EQ(f.Truncate(11), FileError::kNone);
  int64_t size = 0;
  ASSERT_EQ(f.Size(&size), FileError::kNone);
  EXPECT_EQ(size, 11);
  ASSERT_EQ(f.Truncate(20), FileError::kNone);
  ASSERT_EQ(f.ReadAt(9, buf, sizeof buf, &got), FileError::kNone);
  // The cut at 11 kept the 'r' at offset 10 and dropped "ec". From offset 9 this is one zero, 'r'
  // and nine zeros up to 20; the dropped bytes must not come back when the file grows.
  EXPECT_EQ(std::string(buf, got), std::string("\0r\0\0\0\0\0\0\0\0\0", 11));
  EXPECT_EQ(f.Tell(), 4);
  EXPECT_EQ(f.Truncate(-1), FileError::kIo);
  f.Close();
  EXPECT_EQ(f.ReadAt(0, buf, 1, &got), FileError::kNotOpen);
  EXPECT_EQ(f.WriteAt(0, "x", 1), FileError::kNotOpen);
  EXPECT_EQ(f.Truncate(0), FileError::kNotOpen);
}

TEST_F(FilesTest, ExtendedReplacementAndMoveOver) {
  // A new file grown with zeros past what was written, then written on at the end of the data.
  Put("SAVE/big.sav", "old");
  AtomicWriter w;
  ASSERT_EQ(w.Begin("SAVE\\BIG.SAV"), FileError::kNone);
  ASSERT_EQ(w.Write("HD", 2), FileError::kNone);
  ASSERT_EQ(w.Extend(8), FileError::kNone);
  ASSERT_EQ(w.Extend(4), FileError::kNone);  // never shrinks
  // Extend moves the end of the file but not the write position. After "HD" this lands at offset
  // 2, giving "HDx" and five zeros.
  ASSERT_EQ(w.Write("x", 1), FileError::kNone);
  ASSERT_EQ(w.Commit(), FileError::kNone);
  EXPECT_EQ(Get("SAVE/big.sav"), std::string("HDx\0\0\0\0\0", 8));
  EXPECT_EQ(List("SAVE"), std::vector<std::string>{"big.sav"});

  // MoveOverGameFile replaces what the target names (a case-folded match too).
  Put("SAVE/SaveData.TMP", "new list");
  Put("SAVE/SaveData.QSV", "old list");
  ASSERT_EQ(MoveOverGameFile("SAVE\\SAVEDATA.TMP", "SAVE\\SaveData.QSV"), FileError::kNone);
  EXPECT_EQ(Get("SAVE/SaveData.QSV"), "new list");
  EXPECT_EQ(List("SAVE"), (std::vector<std::string>{"SaveData.QSV", "big.sav"}));
  // The first move took the source away, so repeating it finds nothing, and the target keeps its
  // contents.
  EXPECT_EQ(MoveOverGameFile("SAVE\\SAVEDATA.TMP", "SAVE\\SaveData.QSV"), FileError::kNotFound);
  fs::create_directories(fs::path(root_) / "SAVE/dir");
  EXPECT_EQ(MoveOverGameFile("SAVE\\big.sav", "SAVE\\dir"), FileError::kRefused);
}

// Each one-shot fault fails its one call, which changes nothing; the call after it works.
TEST_F(FilesTest, OneShotFaultsOfFilesKeptOpen) {
  struct Case {
    FileFault fault;
    const char* what;
  };
  // The text both labels the case and selects the operation in run. Two faults appear twice
  // because two operations share them: kFileWrite covers Write and WriteAt, kTruncate covers
  // Truncate and Extend.
  const Case cases[] = {{FileFault::kFileWrite, "write"}, {FileFault::kFileWrite, "write at"},
                        {FileFault::kFileSync, "sync"},   {FileFault::kTruncate, "truncate"},
                        {FileFault::kTruncate, "extend"}, {FileFault::kMove, "rename"},
                        {FileFault::kMove, "move over"},  {FileFault::kDelete, "delete"},
                        {FileFault::kRead, "read at"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the successful second run of the case before: after "rename", for instance, a.sav is
    // gone and B.SAV exists.
    Put("SAVE/a.sav", "abcd");
    fs::remove(fs::path(root_) / "SAVE/B.SAV");
    // The two changes above went around the layer, so its cached folder listings are dropped to
    // let each case start from what is on disk.
    ClearDirectoryCache();
    const std::string what = c.what;
    // Performs the chosen operation from a fresh open each time, so that the failing run and the
    // repeated run take the same steps.
    auto run = [&]() -> FileError {
      File f;
      if (FileError e = f.Open("SAVE\\A.SAV", PathOrigin::kGame, OpenMode::kReadWrite); e != FileError::kNone)
        return e;
      char buf[4];
      size_t got = 0;
      if (what == "write") return f.Write("XY", 2);
      if (what == "write at") return f.WriteAt(1, "XY", 2);
      if (what == "sync") return f.Sync();
      if (what == "truncate") return f.Truncate(1);
      if (what == "read at") return f.ReadAt(0, buf, 4, &got);
      if (what == "rename") return RenameGameFile("SAVE\\A.SAV", "SAVE\\B.SAV");
      if (what == "move over") return MoveOverGameFile("SAVE\\A.SAV", "SAVE\\B.SAV");
      if (what == "delete") return DeleteGameFile("SAVE\\A.SAV");
      AtomicWriter w;  // extend
      if (FileError e = w.Begin("SAVE\\A.SAV"); e != FileError::kNone) return e;
      // On this early return the writer is destroyed without a Commit, which removes its
      // temporary; the List check after the failing run depends on that.
      if (FileError e = w.Extend(2); e != FileError::kNone) return e;
      return w.Commit();
    };
    // The second argument chooses the error to report. Getting kNoSpace back shows that the
    // failure is the injected one and is passed on unchanged.
    InjectFileFaultForTest(c.fault, FileError::kNoSpace);
    EXPECT_EQ(run(), FileError::kNoSpace);
    EXPECT_EQ(Get("SAVE/a.sav"), "abcd");
    EXPECT_EQ(List("SAVE"), std::vector<std::string>{"a.sav"});
    // The same steps succeed now, which shows that the fault was used up and that the failed run
    // left nothing in the way.
    EXPECT_EQ(run(), FileError::kNone);
  }
}

TEST_F(FilesTest, ReadWholeFileKeepsToItsCap) {
  Put("VOICE.LST", std::string(1000, 'v'));
  // Filled beforehand so that the check after the failed read proves the buffer is emptied.
  std::vector<uint8_t> data = {1, 2, 3};
  // The cap is inclusive: 1000 bytes are too many for 999 but fit 1000.
  EXPECT_EQ(ReadWholeFile("voice.lst", PathOrigin::kData, &data, 999), FileError::kTooLarge);
  EXPECT_TRUE(data.empty());
  ASSERT_EQ(ReadWholeFile("voice.lst", PathOrigin::kData, &data, 1000), FileError::kNone);
  EXPECT_EQ(data.size(), 1000u);
  // The largest possible cap must act as a plain limit. Computing cap + 1 would wrap to 0, and
  // reserving that much memory would fail.
  ASSERT_EQ(ReadWholeFile("voice.lst", PathOrigin::kData, &data, SIZE_MAX), FileError::kNone);
  EXPECT_EQ(data.size(), 1000u);
  EXPECT_EQ(ReadWholeFile("missing.lst", PathOrigin::kData, &data, 1000), FileError::kNotFound);
  Put("EMPTY", "");
  ASSERT_EQ(ReadWholeFile("empty", PathOrigin::kData, &data, 0), FileError::kNone);
  EXPECT_TRUE(data.empty());
}

TEST_F(FilesTest, DirectoryCacheFollowsChanges) {
  Put("cg/st.cgf", "1");
  EXPECT_EQ(Resolved("CG\\ST.CGF"), "/cg/st.cgf");  // the listing of cg is cached now

  File f;  // created through the layer
  ASSERT_EQ(f.Open("CG\\LAYER.CGF", PathOrigin::kGame, OpenMode::kCreate), FileError::kNone);
  // The folder's listing was cached before this file was made, so creating through the layer has
  // to update or drop it. The name keeps the case it was created with.
  EXPECT_EQ(Resolved("cg\\layer.cgf"), "/cg/LAYER.CGF");

  Put("cg/Behind.cgf", "2");  // created behind the layer's back: found by a re-scan
  EXPECT_EQ(Resolved("CG\\BEHIND.CGF"), "/cg/Behind.cgf");

  // Replaced behind its back under another case: the stale entry does not stop the open.
  fs::remove(fs::path(root_) / "cg/st.cgf");
  Put("cg/ST.CGF", "3");
  // The cached listing may still hold "st.cgf", an exact match for this name, but that file is
  // gone. The open must look again and find "ST.CGF"; the '3' read below proves it.
  ASSERT_EQ(f.Open("CG\\st.cgf", PathOrigin::kData, OpenMode::kRead), FileError::kNone);
  char c = 0;
  ASSERT_EQ(f.ReadExact(&c, 1), FileError::kNone);
  EXPECT_EQ(c, '3');
  f.Close();

  EXPECT_EQ(DeleteGameFile("CG\\LAYER.CGF"), FileError::kNone);
  EXPECT_FALSE(FileExists("CG\\LAYER.CGF"));
  EXPECT_EQ(Resolved("CG\\LAYER.CGF"), "<none>");
  EXPECT_EQ(DeleteGameFile("CG\\LAYER.CGF"), FileError::kNotFound);

  // A rename must be reflected at both ends: the old name stops resolving and the new one is found
  // under the case given here.
  EXPECT_EQ(RenameGameFile("CG\\BEHIND.CGF", "CG\\RENAMED.CGF"), FileError::kNone);
  EXPECT_EQ(Resolved("CG\\BEHIND.CGF"), "<none>");
  EXPECT_EQ(Resolved("CG\\renamed.cgf"), "/cg/RENAMED.CGF");
}

TEST_F(FilesTest, FolderAndCopyHelpers) {
  Put("Save/SaveData.SAV", "slot file");
  ASSERT_EQ(CreateDirectories("SAVE\\A\\B"), FileError::kNone);  // reuses "Save"
  EXPECT_TRUE(fs::is_directory(fs::path(root_) / "Save/A/B"));
  EXPECT_EQ(CreateDirectories("save\\a"), FileError::kNone);      // existing is fine
  // A file in the place of the folder is an error, unlike an existing folder.
  EXPECT_EQ(CreateDirectories("SAVE\\SAVEDATA.SAV"), FileError::kExists);
  EXPECT_TRUE(DirectoryExists("SAVE\\A"));
  EXPECT_FALSE(FileExists("SAVE\\A"));
  EXPECT_TRUE(FileExists("SAVE\\SAVEDATA.SAV"));
  EXPECT_EQ(DeleteGameFile("SAVE\\A"), FileError::kRefused);

  // Rename never replaces, also not a name that differs only in case.
  Put("Save/SaveData_000.SAV", "older backup");
  // On a case-sensitive file system a plain rename would succeed here and leave two names
  // differing only in case. The target is therefore matched without regard to case before the
  // move.
  EXPECT_EQ(RenameGameFile("SAVE\\SAVEDATA.SAV", "SAVE\\savedata_000.sav"), FileError::kExists);
  EXPECT_EQ(Get("Save/SaveData_000.SAV"), "older backup");
  EXPECT_EQ(RenameGameFile("SAVE\\SAVEDATA.SAV", "SAVE\\SaveData_001.SAV"), FileError::kNone);
  EXPECT_EQ(Get("Save/SaveData_001.SAV"), "slot file");

  // Copies come out writable whatever the source's mode.
  Put("SYSVOICE/v.wav", "wave");
  // The source is made read-only; a copy that took over this mode could not be opened for writing
  // later.
  fs::permissions(fs::path(root_) / "SYSVOICE/v.wav", fs::perms::owner_read);
  ASSERT_EQ(CopyGameFile("SYSVOICE\\V.WAV", "SAVE\\A\\copy.wav", false), FileError::kNone);
  EXPECT_EQ(Get("Save/A/copy.wav"), "wave");
  EXPECT_TRUE((fs::status(fs::path(root_) / "Save/A/copy.wav").permissions() &
               fs::perms::owner_write) != fs::perms::none);
  Put("Save/A/copy.wav", "mine");
  // The last argument allows replacing. With false an existing target, again matched regardless of
  // case, is kept.
  EXPECT_EQ(CopyGameFile("SYSVOICE\\V.WAV", "SAVE\\A\\COPY.WAV", false), FileError::kExists);
  EXPECT_EQ(Get("Save/A/copy.wav"), "mine");
  // The copy also reaches its target by a rename, so a failure at that step leaves the earlier
  // file whole.
  InjectFileFaultForTest(FileFault::kRename);
  EXPECT_EQ(CopyGameFile("SYSVOICE\\V.WAV", "SAVE\\A\\COPY.WAV", true), FileError::kIo);
  EXPECT_EQ(Get("Save/A/copy.wav"), "mine");
  EXPECT_EQ(CopyGameFile("SYSVOICE\\V.WAV", "SAVE\\A\\COPY.WAV", true), FileError::kNone);
  EXPECT_EQ(Get("Save/A/copy.wav"), "wave");
  EXPECT_EQ(List("Save/A"), (std::vector<std::string>{"B", "copy.wav"}));
  EXPECT_EQ(CopyGameFile("SYSVOICE\\NONE.WAV", "SAVE\\X.WAV", true), FileError::kNotFound);

  uint64_t free_bytes = 0;
  // Neither the file nor the folders NOT and YET exist, yet the query must succeed, so space can
  // be checked before anything is created.
  EXPECT_EQ(FreeSpace("SAVE\\NOT\\YET\\THERE.SAV", &free_bytes), FileError::kNone);
  EXPECT_GT(free_bytes, 0u);
  EXPECT_EQ(FreeSpace("..\\X", &free_bytes, PathOrigin::kData), FileError::kRefused);
}

}  // namespace
}  // namespace plat
