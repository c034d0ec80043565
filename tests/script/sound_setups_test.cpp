// One scenario with music, a waited sound effect and a random voice line on each of the three
// sound set-ups on the null device: the commands run through, the end messages reach the window
// procedure and clear what played, and the mix was heard.
#include <filesystem>
#include <fstream>

#include "gamekit/sound_writer.h"
#include "platform/audio.h"
#include "shell/menu_strings.h"
#include "sound_fixture.h"

namespace {

namespace fs = std::filesystem;
using gamekit::Arg;

class SoundSetupsTest : public soundtest::SoundCommandFixture {
 protected:
  void SetUp() override {
    SoundCommandFixture::SetUp();
    folder_ = gfxtest::MakeGameFolder();
    gfxtest::SetGameGlobals(folder_);
    g_InstallDir[0] = '\0';
    g_InstMus = g_InstSnd = g_InstVoice1 = 1;
    g_VoicePrefix = "V";
    g_OptBgm = 1;
    g_OptSe = g_OptVoice = 0;
    gamekit::WriteFormatTemplates(folder_);
    const auto tone = gamekit::Sine(22050, 2, 44100, 330, 8000);  // 0.5 s
    Write("MUS/M001.ogg", gamekit::EncodeOgg(tone, 44100, 2));
    Write("SND/W001.wav", Wav(600));
    for (int g = 1; g <= 4; ++g) Write("VoiceS/V" + std::to_string(g) + "0001.wav", Wav(400));
  }
  void TearDown() override {
    g_VoicePrefix = nullptr;
    SoundCommandFixture::TearDown();
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path p = fs::path(folder_) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::vector<uint8_t> Wav(uint32_t ms) {
    const auto s = gamekit::Sine(44100 * ms / 1000, 1, 44100, 880, 8000);
    std::vector<uint8_t> pcm(s.size() * 2);
    std::memcpy(pcm.data(), s.data(), pcm.size());
    return gamekit::WritePcmWav(44100, 16, 1, pcm);
  }
};

TEST_F(SoundSetupsTest, MusicAWaitedEffectAndAVoiceLinePlayOutOnEachSetUp) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "set-up " << kind);
    OpenSound(kind);
    Run({{21, {Arg::W(1), Arg::W(1), Arg::W(0)}},
         {178, {Arg::W(1), Arg::W(1), Arg::W(1)}},
         {165, {Arg::W(1)}},
         {22, {Arg::W(0)}}});
    EXPECT_TRUE(NextCommandRan());
    EXPECT_EQ(g_BgmNo, 0) << "the music's end came";
    Idle(1500);
    EXPECT_EQ(g_SeNo, 0) << "the effect's and the line's ends came";
    size_t loud = 0;
    for (const int16_t v : plat::TakeAudioCapture()) loud += v > 2000 || v < -2000;
    EXPECT_GT(loud, 44100u / 4);
    CloseSound();
  }
}

}  // namespace
