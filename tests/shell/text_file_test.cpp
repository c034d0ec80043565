/*
 * Exercises TextFile on real files in a new temporary folder for each test, with raw bytes on one
 * side and text on the other. Reading turns CR LF into one line feed and cuts at the caller's
 * maximum; writing does the reverse and hands bytes on in chunks that a log records. A file opened
 * for creating replaces the old one only when Close succeeds, so the failure test looks at the
 * path after a failed Close or after the object is gone.
 */
#include "shell/text_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cstdlib>
#include <unistd.h>

namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array, not a pointer to a literal.
    char tmpl[] = "/tmp/textfile_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/a.txt";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void Put(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  std::string Get() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Every line ReadLine gives with the maximum, until it returns null.
  std::vector<std::string> Lines(int max) {
    TextFile f;
    EXPECT_TRUE(f.Open(path_.c_str(), TextFile::kRead));
    std::vector<std::string> out;
    // ReadLine can return max characters and still needs room for the terminator: "abcde" with max
    // 5 takes six bytes.
    std::vector<char> buf(max + 1);
    while (char* line = f.ReadLine(buf.data(), max)) {
      out.emplace_back(line);
      // Ends the loop if ReadLine never returns null; the surplus lines then fail the comparison.
      if (out.size() > 100) break;
    }
    f.Close();
    return out;
  }

  std::string dir_;
  std::string path_;
};

using V = std::vector<std::string>;

// A file that finishes with a line end gives one more empty string before null, while an
// unfinished last line does not. The maximum counts raw bytes: with max 4, the tail "ij\r\n" uses
// all four and comes back as "ij\n".
TEST_F(TextFileTest, ReadLineCases) {
  struct Case {
    const char* name;
    std::string file;
    int max;
    V lines;
  };
  const std::string a1023(1023, 'a');
  const Case cases[] = {
      {"last_line_without_end", "one\r\ntwo", 64, {"one\n", "two"}},
      {"empty_file", "", 64, {""}},
      {"line_end_at_eof", "one\r\n", 64, {"one\n", ""}},
      {"bare_lf_is_ordinary", "a\nb\r\n", 64, {"a\nb\n", ""}},
      {"lone_cr_is_ordinary", "a\rb\r\n", 64, {"a\rb\n", ""}},
      // Exactly max bytes: the text, then the line end alone.
      {"exactly_max", "abcde\r\nX", 5, {"abcde", "\n", "X"}},
      // max - 1 bytes: text and CR, then the LF glues onto the next line.
      {"max_minus_one", "abcd\r\nxy\r\n", 5, {"abcd\r", "\nxy\n", ""}},
      {"long_line_cut", "abcdefghij\r\n", 4, {"abcd", "efgh", "ij\n", ""}},
      // CR as the last byte of the first 1024-byte read, LF as the first of the next.
      {"cr_lf_across_buffers", a1023 + "\r\nz", 4000, {a1023 + "\n", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file);
    EXPECT_EQ(Lines(c.max), c.lines);
  }
}

TEST_F(TextFileTest, WritesInChunksAndDoublesLineFeeds) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<size_t> chunks;
    std::string file;
  };
  // The buffer goes out once it holds 1023 bytes or more, so 2000 plain characters leave as 1023
  // and 977.
  const Case cases[] = {
      {"2000_bytes", std::string(2000, 'x'), {1023, 977}, std::string(2000, 'x')},
      // An LF taken at 1022 makes the buffer 1024 bytes long before it is written.
      {"lf_at_1022", std::string(1022, 'x') + "\n" + "yz", {1024, 2},
       std::string(1022, 'x') + "\r\nyz"},
      {"short", "a\nb\n", {6}, "a\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> chunks;
    TextFile f;
    f.SetChunkLogForTest(&chunks);
    ASSERT_TRUE(f.Open(path_.c_str(), TextFile::kCreate));
    // The result counts characters of the text, not bytes in the file: "a\nb\n" returns 4 although
    // six bytes are written.
    EXPECT_EQ(f.Write(c.text.c_str()), static_cast<int>(c.text.size()));
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(chunks, c.chunks);
    EXPECT_EQ(Get(), c.file);
  }
}

TEST_F(TextFileTest, FailedRewriteKeepsTheOldFile) {
  Put("old\r\n");
  for (plat::FileFault fault : {plat::FileFault::kWrite, plat::FileFault::kSync,
                                plat::FileFault::kRename}) {
    TextFile f;
    ASSERT_TRUE(f.Open(path_.c_str(), TextFile::kCreate));
    // Armed after Open so that the opening itself succeeds, and cleared below before the next
    // round opens the file again.
    plat::InjectFileFaultForTest(fault);
    f.Write("new contents\n");
    EXPECT_FALSE(f.Close());
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    EXPECT_EQ(Get(), "old\r\n");
  }
  {
    // Dropped without Close: the old file stays.
    TextFile f;
    ASSERT_TRUE(f.Open(path_.c_str(), TextFile::kCreate));
    f.Write("half");
  }
  EXPECT_EQ(Get(), "old\r\n");
}

TEST_F(TextFileTest, UnopenedAndWrongModeUses) {
  TextFile f;
  char buf[8];
  EXPECT_EQ(f.ReadLine(buf, 7), nullptr);
  EXPECT_EQ(f.Write("x"), 0);
  EXPECT_FALSE(f.Open(path_.c_str(), 2));
  EXPECT_FALSE(f.Open((dir_ + "/missing.txt").c_str(), TextFile::kRead));
  f.Close();

  Put("abc\r\n");
  ASSERT_TRUE(f.Open(path_.c_str(), TextFile::kRead));
  EXPECT_TRUE(f.Open(path_.c_str(), 7));  // a bad mode reports the file already open
  EXPECT_EQ(f.Write("x"), 0);
  // Neither the bad mode nor the refused write moved the read position, so the first line still
  // comes.
  EXPECT_STREQ(f.ReadLine(buf, 7), "abc\n");
  f.Close();
  ASSERT_TRUE(f.Open(path_.c_str(), TextFile::kCreate));
  EXPECT_EQ(f.ReadLine(buf, 7), nullptr);
  f.Close();
}

}  // namespace
