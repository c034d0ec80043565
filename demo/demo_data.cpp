#include "demo_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_scenario.h"
#include "gamekit/assembler.h"
#include "gamekit/extras_art.h"
#include "gamekit/save_load_art.h"
#include "gamekit/title_art.h"
#include "gamekit/viewer_art.h"
#include "gamekit/waku_bar_art.h"
#include "gamekit/backlog_art.h"
#include "gamekit/battle_art.h"
#include "gamekit/dialog_pictures.h"
#include "gamekit/settings_art.h"
#include "gamekit/effect_art.h"
#include "gamekit/ending_art.h"
#include "gamekit/menu_strings_writer.h"
#include "gamekit/options_writer.h"
#include "gamekit/pack_writer.h"
#include "gamekit/scene_art.h"
#include "gamekit/sound_writer.h"
#include "gamekit/tunes.h"
#include "gamekit/voice_writer.h"
#include "gamekit/window_pictures.h"
#include "platform/codepage.h"

namespace demo {

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int kWallpaper = 2;  // WINDWALLP of the sample options: the frame "WAKU20"
constexpr uint32_t kVoiceRate = 44100;
constexpr uint32_t kSoundRate = 44100;
constexpr const char* kVoiceArchive = "v00.sud";

constexpr const char* kTitle = "星降る丘の約束";
constexpr const char* kSubtitle = "ひと夏の、流れ星の夜のおはなし";
// The gallery's pictures, seen once the story shows them.
constexpr const char* kGalleryPictures[] = {"BGROOM1", "BGHILL1", "BGHILL2", "ED01", "ED02"};
const std::vector<std::string> kTitleItems = {"はじめから", "つづきから", "おまけ", "設定", "終了"};

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) return true;
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ItemName(const std::string& item) {
  std::string name = item.substr(0, item.find(';'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string Sjis(const char* utf8) { return plat::Utf8ToCp932(utf8); }

gamekit::MenuStringsText DemoStrings(const Story& story) {
  gamekit::MenuStringsText m = gamekit::SampleMenuStrings();
  m.settings[1] = Sjis(kTitle);
  m.settings[4] = "HoshifuruDemoMutex";
  m.settings[5] = "HoshifuruDemoSetup";
  m.settings[6] = "hoshifuru_option.ini";
  // The message window: at (0, 430), 160 high, the text 48 right of its left edge and 40 below
  // its top.
  m.settings[14] = "0";
  m.settings[15] = "430";
  m.settings[16] = "800";
  m.settings[17] = "160";
  m.settings[18] = "68";
  m.settings[19] = "450";
  for (gamekit::MenuSectionText& s : m.sections) {
    if (s.marker == "//ChkNameStr") {
      s.entries.assign(std::begin(kGalleryPictures), std::end(kGalleryPictures));
    }
    if (s.marker != "//NameStr") continue;
    s.entries = {""};
    for (const std::string& name : story.speakers) s.entries.push_back(Sjis(name.c_str()));
  }
  return m;
}

// The install folder is the game folder itself, given relative to it. The voice plays at the
// full master volume, every speaker's voice on; the text is typed at 30 ms a step; the pointer
// hides over the picture; a window shows the game at 800 x 600.
gamekit::OptionFileSpec DemoOptions() {
  gamekit::OptionFileSpec spec = gamekit::SampleOptions();
  spec.folder = ".\\";
  spec.root = "";
  for (int i = 0; i < gamekit::kOptionKeyCount; ++i) {
    const std::string key = gamekit::kOptionKeyNames[i];
    if (key == "VOLUMEALL") spec.values[i][0] = 100;
    if (key == "SPEED") spec.values[i][0] = 30;
    if (key == "CURSORCLEAR") spec.values[i][0] = 1;
    if (key.rfind("VOLUMEC0", 0) == 0) {  // every speaker's voice on, at full volume
      spec.values[i][0] = 0;
      spec.values[i][1] = 0;
    }
    if (key == "FULLSZ") {  // a window shows the game at its own size
      spec.values[i][0] = kWidth;
      spec.values[i][1] = kHeight;
    }
  }
  return spec;
}

// A spoken-sounding phrase for a page: a syllable for every two characters (4 to 14), in the
// speaker's own pitch, a gliding voice with its first harmonics, a little vibrato and soft edges,
// short pauses between the syllables and a fall at the end.
std::vector<int16_t> VoiceSamples(int speaker, size_t chars, uint32_t seed) {
  static constexpr double kBase[] = {0, 250.0, 150.0, 330.0};
  const int syllables = static_cast<int>(std::clamp<size_t>(chars / 2, 4, 14));
  const uint32_t step = kVoiceRate * 16 / 100;
  const uint32_t total = step * static_cast<uint32_t>(syllables);
  std::vector<int16_t> out(total, 0);
  const double kPi = 3.14159265358979323846;
  double phase = 0;
  for (int s = 0; s < syllables; ++s) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t start = static_cast<uint32_t>(s) * step;
    const uint32_t len = step * 3 / 4;
    const double base = kBase[speaker] * (1.0 + 0.1 * std::sin(s * 1.7 + (seed >> 16) % 7)) *
                        (s == syllables - 1 ? 0.88 : 1.0);
    for (uint32_t i = 0; i < len && start + i < total; ++i) {
      const double t = double(i) / kVoiceRate;
      const double u = double(i) / len;
      const double f = base * (1.0 + 0.08 * u) + 4.0 * std::sin(2 * kPi * 5.5 * t);
      phase += 2 * kPi * f / kVoiceRate;
      const double env = std::sin(kPi * u) * std::sin(kPi * u);
      const double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase) +
                       0.12 * std::sin(5 * phase);
      out[start + i] = static_cast<int16_t>(7000.0 * env * v);
    }
  }
  return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (gamekit::WriteBytes(path, bytes)) return true;
  std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
  return false;
}

// The voice archive with a clip for every spoken page, and the list that names it.
bool WriteVoices(const std::string& folder, const Story& story, VoiceClips* clips) {
  std::vector<std::vector<uint8_t>> encoded;
  std::vector<std::pair<std::string, size_t>> keys;
  uint32_t seed = 1;
  for (const auto& [name, pages] : story.blocks) {
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].speaker == 0) continue;
      size_t chars = 0;
      for (const std::string& line : pages[i].lines) chars += line.size() / 3;
      encoded.push_back(gamekit::EncodeOgg(VoiceSamples(pages[i].speaker, chars, seed++), kVoiceRate, 1));
      keys.emplace_back(name, i);
    }
  }
  std::vector<uint32_t> offsets;
  const auto archive = gamekit::WriteVoiceArchive(encoded, 0, &offsets);
  const std::string list = gamekit::WriteVoiceList({kVoiceArchive});
  if (!Write(folder + "/" + kVoiceArchive, archive) ||
      !Write(folder + "/VOICE.LST", std::vector<uint8_t>(list.begin(), list.end())) ||
      !gamekit::WriteFormatTemplates(folder)) {
    std::fprintf(stderr, "make_demo: cannot write the voices into %s\n", folder.c_str());
    return false;
  }
  for (size_t k = 0; k < keys.size(); ++k) (*clips)[keys[k]] = offsets[k];
  return true;
}

// The title's music, the loops that follow the intros of the story's, the battle's and the night's
// tracks (gamekit's tracks are the intros: "dm_M003.ogg" plays once, then "dm_M003L.ogg" on and
// on), and the chime, below the install folder.
bool WriteSounds(const std::string& folder) {
  char music[32];
  char chime[32];
  std::snprintf(music, sizeof music, "/MUS/dm_M%03d.ogg", kTitleMusic);
  std::snprintf(chime, sizeof chime, "/SND/dm_W%03d.wav", kChimeNo);
  const auto ogg = gamekit::EncodeOgg(gamekit::SlowMelody(kSoundRate), kSoundRate, 2);
  const std::vector<int16_t> bell = gamekit::Chime(kSoundRate);
  std::vector<uint8_t> pcm(bell.size() * 2);
  std::memcpy(pcm.data(), bell.data(), pcm.size());
  if (ogg.empty() || !MakeFolder(folder + "/MUS") || !MakeFolder(folder + "/SND") ||
      !Write(folder + music, ogg) || !Write(folder + chime, gamekit::WritePcmWav(kSoundRate, 16, 1, pcm))) {
    std::fprintf(stderr, "make_demo: cannot write the music and the chime into %s\n", folder.c_str());
    return false;
  }
  for (int track : {kStoryMusic, kBattleMusic, kNightMusic}) {
    char loop[32];
    std::snprintf(loop, sizeof loop, "/MUS/dm_M%03dL.ogg", track);
    if (!Write(folder + loop, gamekit::EncodeOgg(gamekit::MusicSamples(track, 6.0), kSoundRate, 2))) return false;
  }
  return true;
}

}  // namespace

std::string AppDataFolder(const std::string& folder) { return folder + "/appdata"; }

bool WriteDemo(const std::string& folder) {
  const std::string appdata = AppDataFolder(folder);
  if (!MakeFolder(folder) || !MakeFolder(appdata) || !MakeFolder(folder + "/CG") ||
      !MakeFolder(folder + "/SAVE")) {
    std::fprintf(stderr, "make_demo: cannot make the folders below %s\n", folder.c_str());
    return false;
  }
  Story story;
  std::string error;
  if (!ParseStory(StoryText(), &story, &error)) {
    std::fprintf(stderr, "make_demo: %s\n", error.c_str());
    return false;
  }
  VoiceClips clips;
  if (!WriteVoices(folder, story, &clips) || !WriteSounds(folder)) return false;
  const gamekit::MenuStringsText strings = DemoStrings(story);
  const std::string options = gamekit::OptionFileText(DemoOptions());
  if (!Write(folder + "/ms.mhu", gamekit::MenuStringsFile(strings)) ||
      !Write(appdata + "/" + ItemName(strings.settings[6]),
             std::vector<uint8_t>(options.begin(), options.end())) ||
      !Write(folder + "/" + ItemName(strings.settings[3]), DemoScenario(story, clips))) {
    return false;
  }
  if (!gamekit::WriteStartupPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteScenePictures(folder, kWidth, kHeight) ||
      !gamekit::WriteEffectPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteEndingPictures(folder, kWidth, kHeight) || !gamekit::WriteMusicTracks(folder, "dm_") ||
      !gamekit::WriteWindowPictures(folder, kWallpaper, kWidth, 160) ||
      !gamekit::WriteWakuBarPictures(folder) ||
      !gamekit::WriteBattlePictures(folder) || !gamekit::WriteSettingsPictures(folder) ||
      !gamekit::WriteSaveLoadPictures(folder) || !gamekit::WriteViewerPictures(folder) ||
      !gamekit::WriteDialogPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteBacklogPictures(folder) || !gamekit::WriteExtrasPictures(folder) ||
      !gamekit::WriteTitlePictures(folder, kWidth, kHeight, kTitle, kSubtitle, kTitleItems)) {
    std::fprintf(stderr, "make_demo: cannot write the pictures into %s\n", folder.c_str());
    return false;
  }
  return true;
}

}  // namespace demo
