#include "demo_data.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gamekit/assembler.h"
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
constexpr int kHoldTenths = 8;  // the scenes between the effects stand this long (a click ends it)
constexpr int kEndingMusic = 18;  // the staff roll's music, one of gamekit's tracks
constexpr uint16_t kBattleVar = 20;  // battle, rounds, then the step's action, move, result, frame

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

// The pages after the first: the speaker (1 Mina, 2 Sora) and two lines.
struct DemoLine {
  int speaker;
  const char* first;
  const char* second;
};
constexpr DemoLine kLaterPages[] = {
    {2, "「覚えてるよ。流れ星を百まで数えたら、", "　願いがひとつ叶うんだろ。」"},
    {1, "「うん。あの夜は三十七で眠っちゃったけど。」", "「今年は、最後まで起きていられる気がする。」"},
    {2, "「じゃあ数えるのはミナ、願いを考えるのは俺。」", "「ずるい。でも……それでいいよ。」"},
};

gamekit::MenuStringsText DemoStrings() {
  gamekit::MenuStringsText m = gamekit::SampleMenuStrings();
  m.settings[1] = Sjis("星降る丘の約束");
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
    if (s.marker == "//NameStr") s.entries = {"", Sjis("ミナ"), Sjis("ソラ")};
  }
  return m;
}

// The install folder is the game folder itself, given relative to it. The voice plays at the
// full master volume; the text is typed at 30 ms a step; the pointer hides over the picture.
gamekit::OptionFileSpec DemoOptions() {
  gamekit::OptionFileSpec spec = gamekit::SampleOptions();
  spec.folder = ".\\";
  spec.root = "";
  for (int i = 0; i < gamekit::kOptionKeyCount; ++i) {
    const std::string key = gamekit::kOptionKeyNames[i];
    if (key == "VOLUMEALL") spec.values[i][0] = 100;
    if (key == "SPEED") spec.values[i][0] = 30;
    if (key == "CURSORCLEAR") spec.values[i][0] = 1;
  }
  return spec;
}

// A spoken-sounding phrase: nine syllables of a gliding voice with its first harmonics, a
// little vibrato and soft edges, short pauses between them.
std::vector<int16_t> VoiceSamples() {
  const uint32_t total = kVoiceRate * kVoiceMs / 1000;
  std::vector<int16_t> out(total, 0);
  const double kPi = 3.14159265358979323846;
  const int syllables = 9;
  const uint32_t step = total / syllables;
  double phase = 0;
  for (int s = 0; s < syllables; ++s) {
    const uint32_t start = s * step;
    const uint32_t len = step * 3 / 4;
    const double base = 230.0 + 25.0 * std::sin(s * 1.7) + (s == syllables - 1 ? -30.0 : 0.0);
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

// A short battle of one round: heavy blows cost 30 HP, charges 20. At each turn the action panel
// shows the enemy's style and how often the two moves of its pair were seen; hovering a button
// shows its three lines, a click or the keys 1 to 4 choose. A lost turn drains the HP bar row by
// row; two won turns of the first or second action clear the round.
void DemoBattle(gamekit::ScenarioBuilder& b) {
  using gamekit::Arg;
  using gamekit::Cmp;
  using gamekit::Condition;
  using gamekit::MessageItem;
  b.Cmd(52, {Arg::S("STAND_A"), Arg::S("STAND_B"), Arg::S("STAND_C"), Arg::S("BGHILL2"),
             Arg::W(2), Arg::W(1), Arg::W(3), Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Message({MessageItem::Name(2), MessageItem::Line(Sjis("「……誰かいる。来るよ、構えて！」")),
             MessageItem::PageEnd()});
  b.Cmd(235, {Arg::W(1), Arg::W(30), Arg::W(20), Arg::W(40)});
  b.Cmd(156, {Arg::Var(kBattleVar), Arg::Lit(1)});
  b.Cmd(156, {Arg::Var(kBattleVar + 1), Arg::Lit(1)});
  b.Cmd(230, {Arg::Var(kBattleVar), Arg::Var(kBattleVar + 1)});
  const uint16_t action = kBattleVar + 2, move = kBattleVar + 3, result = kBattleVar + 4,
                 frame = kBattleVar + 5;
  const int loop = b.NewLabel();
  b.Bind(loop);
  b.Cmd(231, {Arg::Var(action), Arg::Var(move), Arg::Var(result), Arg::Var(frame)});
  const int not_choice = b.NewLabel();
  b.If(Condition().Term(frame).Compare(Cmp::kEqual, 4), not_choice);
  b.Cmd(232);
  b.Bind(not_choice);
  const int not_hit = b.NewLabel();
  b.If(Condition().Term(frame).Compare(Cmp::kEqual, 9), not_hit);
  b.Message({MessageItem::Name(2), MessageItem::Line(Sjis("「くっ……読まれた！」")),
             MessageItem::PageEnd()});
  b.Bind(not_hit);
  const int over = b.NewLabel();
  b.If(Condition().Term(result).Compare(Cmp::kEqual, 0), over);
  b.Jump(loop);
  b.Bind(over);
  const int lost = b.NewLabel(), done = b.NewLabel();
  b.If(Condition().Term(result).Compare(Cmp::kEqual, 1), lost);
  b.Message({MessageItem::Name(2), MessageItem::Line(Sjis("「勝った……！　もう大丈夫だよ。」")),
             MessageItem::PageEnd()});
  b.Jump(done);
  b.Bind(lost);
  b.Message({MessageItem::Name(2), MessageItem::Line(Sjis("「ごめん……もう、立てない……。」")),
             MessageItem::PageEnd()});
  b.Bind(done);
}

// The opening movie (make_demo writes it; a click skips it after its first second), then the
// music fades in over three seconds and plays on endlessly through the scenes: a room fades in, a crossfade to the hill by day, a figure comes in from the right and
// steps to the centre, the ground shakes, the day turns sepia and a rule wipe brings the evening
// (in sepia, then in the evening glow of the demo's tone-curve pack), a shooting star crosses the
// night sky, and the three figures stand on the hill at dusk; then the message window opens with
// the speaker's name plate and her voice, a chime as it opens, three lines are typed, and the page waits for the click
// with its icon. A click, Enter or Space (or a press while the lines are typed, which finishes
// them first) reads on through the pages of the two speakers. The story ends with the staff roll
// over fading pictures, with her voice and the ending music; a short battle follows it
// (DemoBattle).
std::vector<uint8_t> DemoScenario(uint32_t voice_clip) {
  using gamekit::Arg;
  using gamekit::MessageItem;
  gamekit::ScenarioBuilder b;
  b.Cmd(4, {Arg::S("MOVIE\\OPENING.MPG"), Arg::W(0), Arg::W(0), Arg::W(10)});
  // The settings screen's test voices: both speakers say the demo's phrase.
  b.Cmd(140, {Arg::W(0), Arg::W(0), Arg::W(0), Arg::D(voice_clip)});
  b.Cmd(140, {Arg::W(1), Arg::W(0), Arg::W(0), Arg::D(voice_clip)});
  b.Cmd(25, {Arg::W(kMusicNo), Arg::W(255), Arg::W(0), Arg::W(kMusicFadeTenths)});
  b.Cmd(6, {Arg::W(1)});  // the backlog records the pages (the wheel reads on while it does)
  b.Cmd(156, {Arg::Var(5), Arg::Lit(1)});
  b.Cmd(156, {Arg::Var(6), Arg::Lit(2)});
  b.Cmd(43, {Arg::S("BGROOM1"), Arg::D(0), Arg::D(0), Arg::W(kWidth), Arg::W(kHeight),
             Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Cmd(43, {Arg::S("BGHILL1"), Arg::D(0), Arg::D(0), Arg::W(kWidth), Arg::W(kHeight),
             Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Cmd(209, {Arg::S("STAND_B"), Arg::W(102), Arg::W(5), Arg::W(8), Arg::W(0)});
  b.Cmd(206, {Arg::S("STAND_B"), Arg::W(0), Arg::W(3), Arg::W(8), Arg::W(0)});
  b.Cmd(175, {Arg::W(1), Arg::W(kHoldTenths), Arg::Var(8)});
  b.Cmd(184, {Arg::W(0), Arg::W(10), Arg::W(40), Arg::W(800)});
  b.Cmd(163, {Arg::S("/0:SEPIA")});
  b.Cmd(175, {Arg::W(1), Arg::W(kHoldTenths), Arg::Var(8)});
  b.Cmd(50, {Arg::S("BGHILL2"), Arg::S("RULE1"), Arg::W(15), Arg::W(0), Arg::W(24), Arg::W(32),
             Arg::W(0)});
  b.Cmd(175, {Arg::W(1), Arg::W(kHoldTenths), Arg::Var(8)});
  b.Cmd(163, {Arg::S("/0:YUUBE")});
  b.Cmd(175, {Arg::W(1), Arg::W(kHoldTenths), Arg::Var(8)});
  b.Cmd(163, {Arg::S("/A:NULL")});
  b.Cmd(229, {Arg::S("STARS"), Arg::W(gamekit::kStarFrames), Arg::W(8)});
  b.Cmd(52, {Arg::S("STAND_A"), Arg::S("STAND_B"), Arg::S("STAND_C"), Arg::S("BGHILL2"),
             Arg::W(2), Arg::W(1), Arg::W(3), Arg::W(10), Arg::W(0), Arg::Var(7)});
  b.Cmd(36, {Arg::W(0), Arg::W(24), Arg::W(400)});
  b.Cmd(38, {Arg::W(1)});
  b.Cmd(178, {Arg::W(kChimeNo), Arg::W(1), Arg::W(0)});
  b.Message({MessageItem::Name(1), MessageItem::Voice("01", 0, voice_clip),
             MessageItem::Line(Sjis("「ねえ、見て。丘の向こうから星が降ってくるよ。」")),
             MessageItem::Line(Sjis("「小さいころに交わした約束、まだ覚えてる？」")),
             MessageItem::Line(Sjis("「今夜こそ、ふたりで最後まで数えようね。」")),
             MessageItem::PageEnd()});
  for (const DemoLine& page : kLaterPages) {
    b.Message({MessageItem::Name(page.speaker), MessageItem::Line(Sjis(page.first)),
               MessageItem::Line(Sjis(page.second)), MessageItem::PageEnd()});
  }
  // The staff roll: the night sky fades in after a second and out at 14 s, the dawn from 18 s;
  // her voice at 4 s (the first cue of a timeline plays silently: it is left empty), the ending
  // music endlessly, 12 ms per pixel.
  b.Cmd(146, {Arg::W(0), Arg::S("CG\\ED01"), Arg::W(1), Arg::W(14)});
  b.Cmd(146, {Arg::W(1), Arg::S("CG\\ED02"), Arg::W(18), Arg::W(60)});
  b.Cmd(147, {Arg::W(0), Arg::W(0), Arg::W(0), Arg::D(0xFFFFFFFF)});
  b.Cmd(147, {Arg::W(1), Arg::W(40), Arg::W(0), Arg::D(voice_clip)});
  b.Cmd(145, {Arg::W(kEndingMusic), Arg::W(255), Arg::W(12)});
  DemoBattle(b);
  b.End();
  return b.Build();
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (gamekit::WriteBytes(path, bytes)) return true;
  std::fprintf(stderr, "make_demo: cannot write %s\n", path.c_str());
  return false;
}

// The voice archive with its one clip, and the list that names it; returns the clip's offset.
bool WriteVoice(const std::string& folder, uint32_t* clip) {
  std::vector<uint32_t> offsets;
  const auto archive = gamekit::WriteVoiceArchive(
      {gamekit::EncodeOgg(VoiceSamples(), kVoiceRate, 1)}, 0, &offsets);
  const std::string list = gamekit::WriteVoiceList({kVoiceArchive});
  if (!Write(folder + "/" + kVoiceArchive, archive) ||
      !Write(folder + "/VOICE.LST", std::vector<uint8_t>(list.begin(), list.end())) ||
      !gamekit::WriteFormatTemplates(folder)) {
    std::fprintf(stderr, "make_demo: cannot write the voice into %s\n", folder.c_str());
    return false;
  }
  *clip = offsets[0];
  return true;
}

// The music and the chime: MUS\dm_M020.ogg and SND\dm_W001.wav below the install folder.
bool WriteSounds(const std::string& folder) {
  char music[32];
  char chime[32];
  std::snprintf(music, sizeof music, "/MUS/dm_M%03d.ogg", kMusicNo);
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
  uint32_t clip = 0;
  if (!WriteVoice(folder, &clip) || !WriteSounds(folder)) return false;
  const gamekit::MenuStringsText strings = DemoStrings();
  const std::string options = gamekit::OptionFileText(DemoOptions());
  if (!Write(folder + "/ms.mhu", gamekit::MenuStringsFile(strings)) ||
      !Write(appdata + "/" + ItemName(strings.settings[6]),
             std::vector<uint8_t>(options.begin(), options.end())) ||
      !Write(folder + "/" + ItemName(strings.settings[3]), DemoScenario(clip))) {
    return false;
  }
  if (!gamekit::WriteStartupPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteScenePictures(folder, kWidth, kHeight) ||
      !gamekit::WriteEffectPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteEndingPictures(folder, kWidth, kHeight) || !gamekit::WriteMusicTracks(folder, "dm_") ||
      !gamekit::WriteWindowPictures(folder, kWallpaper, kWidth, 160) ||
      !gamekit::WriteBattlePictures(folder) || !gamekit::WriteSettingsPictures(folder) ||
      !gamekit::WriteDialogPictures(folder, kWidth, kHeight) ||
      !gamekit::WriteBacklogPictures(folder)) {
    std::fprintf(stderr, "make_demo: cannot write the pictures into %s\n", folder.c_str());
    return false;
  }
  return true;
}

}  // namespace demo
