// System sounds in a temporary data home: the event table, the theme's index written once, the
// sound replaced by a second registration and kept whole by a failed one, the id from the data.
#include "sound/system_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "gamekit/sound_writer.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/menu_strings.h"

namespace {

namespace fs = std::filesystem;

// Registers system sounds in a temporary data home and compares the files that appear there with
// the game's voice files. The fixture creates a game folder with two different voices and points
// XDG_DATA_HOME at an empty folder next to it. RegisterSystemSound turns the event number into a
// sound name and copies the voice into a theme named after g_MutexName. The tests look at the
// answer, at the bytes of the copy and at the complete set of files, including after injected file
// errors.
std::string ReadAll(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, so a missing copy fails the comparison
  // with the voice's bytes.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Title, mutex name, current folder and environment variable are global to the process, so
// TearDown sets them to neutral values and leaves the folder before deleting it.
class SystemSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("system_sound_" + std::to_string(getpid()));
    fs::create_directories(root_ / "game" / "SYSVOICE");
    fs::create_directories(root_ / "home");
    setenv("XDG_DATA_HOME", (root_ / "home").c_str(), 1);
    ASSERT_EQ(plat::SetCurrentFolder((root_ / "game").string()), plat::FileError::kNone);
    title_ = plat::Utf8ToCp932("星降る丘の約束");
    // g_Title merely points into title_, which is why the converted text is a member and why
    // TearDown points g_Title elsewhere before the fixture dies.
    g_Title = title_.c_str();
    g_MutexName = "HoshifuruDemoMutex";
    WriteVoice("VOICE1.WAV", 1000);
    // The opposite sample value gives a file of the same size with other bytes, so only the
    // contents can tell which voice was copied.
    WriteVoice("VOICE2.WAV", -1000);
  }
  void TearDown() override {
    // Comes first, so that a fault left set by a test cannot disturb the cleaning up.
    plat::InjectFileFaultForTest(plat::FileFault::kNone);
    unsetenv("XDG_DATA_HOME");
    g_Title = "";
    g_MutexName = "";
    plat::SetCurrentFolder("/");
    fs::remove_all(root_);
  }
  void WriteVoice(const char* leaf, int16_t value) {
    std::vector<uint8_t> pcm(2000);
    for (size_t i = 0; i < pcm.size(); i += 2) std::memcpy(&pcm[i], &value, 2);
    const auto wav = gamekit::WritePcmWav(22050, 16, 1, pcm);
    std::ofstream(root_ / "game" / "SYSVOICE" / leaf, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  }
  // The folder name is g_MutexName in lower case.
  fs::path Theme() const { return root_ / "home" / "sounds" / "hoshifurudemomutex"; }
  std::set<std::string> FilesUnderHome() const {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "home")) {
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), root_ / "home").string());
    }
    return out;
  }

  fs::path root_;
  std::string title_;
};

TEST_F(SystemSoundTest, EachEventWritesItsThemeSoundOrAnswersNoSuchKey) {
  struct Case {
    int event;
    const char* name;  // null: no such key
  };
  // Both ends of the range are covered: 0 and 17 have a sound, -1 and 18 lie just outside. Event 2
  // lies inside but has no counterpart, so it must be refused as well.
  const Case cases[] = {{0, "desktop-login"},      {6, "dialog-warning"}, {11, "bell-window-system"},
                        {16, "message-new-email"}, {17, "trash-empty"},   {2, nullptr},
                        {18, nullptr},             {-1, nullptr}};
  const std::string voice = ReadAll(root_ / "game" / "SYSVOICE" / "VOICE1.WAV");
  std::set<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    const int r = RegisterSystemSound(c.event, "SYSVOICE\\VOICE1.WAV");
    if (c.name == nullptr) {
      EXPECT_EQ(r, kSoundNoSuchKey);
    } else {
      EXPECT_EQ(r, kSoundRegistered);
      EXPECT_EQ(ReadAll(Theme() / "stereo" / (std::string(c.name) + ".wav")), voice);
      expected.insert("sounds/hoshifurudemomutex/stereo/" + std::string(c.name) + ".wav");
    }
  }
  expected.insert("sounds/hoshifurudemomutex/index.theme");
  // The whole set is compared, so a file written for a refused event or in a wrong place fails the
  // test: five sounds and one index.
  EXPECT_EQ(FilesUnderHome(), expected) << "nothing else, nowhere else";
  EXPECT_STREQ(g_SoundEventNames[17], "Explorer\\EmptyRecycleBin");
}

TEST_F(SystemSoundTest, TheThemeIndexIsWrittenOnceAndKept) {
  ASSERT_EQ(RegisterSystemSound(7, "SYSVOICE\\VOICE1.WAV"), kSoundRegistered);
  // The title was handed over in code page 932 and has to arrive in the index as UTF-8.
  EXPECT_EQ(ReadAll(Theme() / "index.theme"),
            "[Sound Theme]\nName=星降る丘の約束\nInherits=freedesktop\nDirectories=stereo\n\n"
            "[stereo]\nOutputProfile=stereo\n");
  // The index is overwritten as a user might do it. Registering another event adds its sound but
  // must leave this text alone.
  std::ofstream(Theme() / "index.theme") << "[Sound Theme]\nName=mine\n";
  ASSERT_EQ(RegisterSystemSound(8, "SYSVOICE\\VOICE1.WAV"), kSoundRegistered);
  EXPECT_EQ(ReadAll(Theme() / "index.theme"), "[Sound Theme]\nName=mine\n");
  EXPECT_EQ(SystemVoiceFolder(), Theme().string());
}

TEST_F(SystemSoundTest, ASecondRegistrationReplacesTheSoundAndAFailedOneKeepsIt) {
  const fs::path sound = Theme() / "stereo" / "dialog-information.wav";
  ASSERT_EQ(RegisterSystemSound(7, "SYSVOICE\\VOICE1.WAV"), kSoundRegistered);
  ASSERT_EQ(RegisterSystemSound(7, "SYSVOICE\\VOICE2.WAV"), kSoundRegistered);
  const std::string second = ReadAll(root_ / "game" / "SYSVOICE" / "VOICE2.WAV");
  EXPECT_EQ(ReadAll(sound), second);
  // One fault for each stage of replacing a file: writing, syncing and renaming. Whichever stage
  // fails, the old sound must still be there complete, so the new bytes may not go straight into
  // the existing file.
  for (auto fault : {plat::FileFault::kWrite, plat::FileFault::kSync, plat::FileFault::kRename}) {
    plat::InjectFileFaultForTest(fault, plat::FileError::kNoSpace);
    EXPECT_NE(RegisterSystemSound(7, "SYSVOICE\\VOICE1.WAV"), kSoundRegistered);
    EXPECT_EQ(ReadAll(sound), second);
  }
  // A source that does not exist has to fail before the registered sound is touched.
  EXPECT_NE(RegisterSystemSound(7, "SYSVOICE\\MISSING.WAV"), kSoundRegistered);
  EXPECT_EQ(ReadAll(sound), second);
  // The one entry allowed is the sound itself, so each failed attempt has to clear away what it
  // had begun to write.
  EXPECT_EQ(std::distance(fs::directory_iterator(Theme() / "stereo"), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

TEST_F(SystemSoundTest, TheThemeIdKeepsOnlyPlainLettersOfTheData) {
  g_MutexName = "../Evil Name/..";
  // Dots, slashes and the space are dropped and the letters made lower case, so the name from the
  // data cannot lead out of the sounds folder.
  EXPECT_EQ(SoundThemeId(), "evilname");
  ASSERT_EQ(RegisterSystemSound(0, "SYSVOICE\\VOICE1.WAV"), kSoundRegistered);
  EXPECT_TRUE(fs::exists(root_ / "home" / "sounds" / "evilname" / "stereo" / "desktop-login.wav"));
  g_MutexName = "---";
  // When no character is left, a fixed name takes over; an empty id would put the files directly
  // into the sounds folder.
  EXPECT_EQ(SoundThemeId(), "game");
}

}  // namespace
