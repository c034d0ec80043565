// The demo's scenario: the title menu, the story of story.txt scene by scene with its effects,
// the choice of the way up the hill, the battle on the forest way, the ending with the staff roll,
// and back to the title.
#include "demo_scenario.h"

#include "demo_data.h"
#include "gamekit/effect_art.h"
#include "platform/codepage.h"

namespace demo {

namespace {

using gamekit::Arg;
using gamekit::Cmp;
using gamekit::Condition;
using gamekit::MessageItem;
using gamekit::ScenarioBuilder;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int kHoldTenths = 8;  // a scene between two effects stands this long (a click ends it)

std::string Sjis(const std::string& utf8) { return plat::Utf8ToCp932(utf8.c_str()); }

class Writer {
 public:
  Writer(ScenarioBuilder& b, const Story& story, const VoiceClips& clips)
      : b_(b), story_(story), clips_(clips) {}

  // Every page of the block, each with a message id of its own (its read mark) and, when spoken,
  // the speaker's voice clip.
  void Pages(const std::string& block) {
    const std::vector<StoryPage>& pages = story_.blocks.at(block);
    for (size_t i = 0; i < pages.size(); ++i) Page(block, i);
  }
  void Page(const std::string& block, size_t i) {
    const StoryPage& page = story_.blocks.at(block)[i];
    b_.Cmd(38, {Arg::W(next_id_++)});
    std::vector<MessageItem> items{MessageItem::Name(page.speaker)};
    const auto clip = clips_.find({block, i});
    if (page.speaker != 0 && clip != clips_.end()) {
      items.push_back(MessageItem::Voice(VoiceCode(page.speaker), 0, clip->second));
    }
    for (const std::string& line : page.lines) items.push_back(MessageItem::Line(Sjis(line)));
    items.push_back(MessageItem::PageEnd());
    b_.Message(items);
  }
  static std::string VoiceCode(int speaker) { return speaker < 10 ? "0" + std::to_string(speaker) : std::to_string(speaker); }

  void Background(const char* name, int tenths) {
    b_.Cmd(43, {Arg::S(name), Arg::D(0), Arg::D(0), Arg::W(kWidth), Arg::W(kHeight),
                Arg::W(tenths), Arg::W(0), Arg::Var(kScratchVar)});
  }
  void Hold() { b_.Cmd(175, {Arg::W(1), Arg::W(kHoldTenths), Arg::Var(kScratchVar)}); }
  void Music(int track) { b_.Cmd(25, {Arg::W(track), Arg::W(255), Arg::W(0), Arg::W(kMusicFadeTenths)}); }
  // if (var == value) { then } — returns the label to bind after the then-part.
  int IfEqual(uint16_t var, uint16_t value) {
    const int skip = b_.NewLabel();
    b_.If(Condition().Term(var).Compare(Cmp::kEqual, value), skip);
    return skip;
  }

  void Battle();
  void Extras(int title);
  // The scene list, where the scenario starts again after a scene it replayed; the scenes'
  // starts, where the list's answers lead.
  int scene_list = -1, forest_scene = -1, slope_scene = -1;
  // A replay of the scene chosen in the list (its answer in var): without the flag its way sets,
  // with saving and loading off and no picture marked as seen. The return to the title at its
  // end allows saving and loading again; the scenario's start marks pictures again.
  void ReplayFrom(uint16_t var) {
    b_.Cmd(156, {Arg::Var(kReplayVar), Arg::VarValue(var)});
    b_.Cmd(156, {Arg::Var(kBattleResultVar), Arg::Lit(0)});
    b_.Cmd(100, {Arg::W(0)});
    b_.Cmd(70, {Arg::W(0)});
    b_.Cmd(19, {Arg::W(1)});
  }
  // The end of a scene: a replayed one goes back to the list (the scenario starts again).
  void SceneEnd() {
    const int played = b_.NewLabel();
    b_.If(Condition().Term(kReplayVar).Compare(Cmp::kNotEqual, 0), played);
    b_.Cmd(40, {Arg::W(1)});
    b_.Bind(played);
  }

 private:
  ScenarioBuilder& b_;
  const Story& story_;
  const VoiceClips& clips_;
  uint16_t next_id_ = 1;
};

// One battle of one round: at each turn the action panel shows the enemy's style and how often
// the two moves of its pair were seen; a click or the keys 1 to 4 choose; a read move costs HP
// (heavy blows 30, charges 20). The result (1 won, 2 lost) goes into kBattleResultVar.
void Writer::Battle() {
  b_.Cmd(235, {Arg::W(1), Arg::W(30), Arg::W(20), Arg::W(40)});
  b_.Cmd(156, {Arg::Var(kBattleVar), Arg::Lit(1)});
  b_.Cmd(156, {Arg::Var(kBattleVar + 1), Arg::Lit(1)});
  b_.Cmd(230, {Arg::Var(kBattleVar), Arg::Var(kBattleVar + 1)});
  const uint16_t action = kBattleVar + 2, move = kBattleVar + 3, result = kBattleResultVar,
                 frame = kBattleVar + 5;
  const int loop = b_.NewLabel();
  b_.Bind(loop);
  b_.Cmd(231, {Arg::Var(action), Arg::Var(move), Arg::Var(result), Arg::Var(frame)});
  const int not_choice = IfEqual(frame, 4);
  b_.Cmd(232);
  b_.Bind(not_choice);
  const int not_hit = IfEqual(frame, 9);
  Page("battle hit", 0);
  b_.Bind(not_hit);
  const int over = b_.NewLabel();
  b_.If(Condition().Term(result).Compare(Cmp::kEqual, 0), over);
  b_.Jump(loop);
  b_.Bind(over);
  b_.Cmd(233, {Arg::W(0)});
}

// おまけ: the gallery of the pictures seen, each opened in the viewer and stepped through; each
// list's buttons lead to the gallery (25), the scene list (26) and the music room (27), its
// return (28) to the title. A scene chosen in the scene list plays from its start; its end
// starts the scenario again, which then opens the list once more.
void Writer::Extras(int title) {
  const uint16_t page = kExtrasVar, answer = kExtrasVar + 1, step = kExtrasVar + 2;
  const int gallery = b_.NewLabel(), lists = b_.NewLabel(), music = b_.NewLabel();
  b_.Cmd(156, {Arg::Var(page), Arg::Lit(1)});
  b_.Bind(gallery);
  b_.Cmd(156, {Arg::Var(answer), Arg::Lit(0)});
  b_.Cmd(103, {Arg::Var(page), Arg::Var(answer)});
  // A cell: the viewer over the picture, next or automatic, until the last picture.
  const int not_cell = b_.NewLabel();
  b_.If(Condition().Term(answer).Compare(Cmp::kGreaterEq, 1).And().Term(answer).Compare(Cmp::kLessEq, 20),
        not_cell);
  const int viewer = b_.NewLabel();
  b_.Bind(viewer);
  b_.Cmd(105, {Arg::Var(step)});
  b_.Cmd(104, {Arg::Var(step)});
  const int last = IfEqual(step, 1);
  b_.Jump(viewer);
  b_.Bind(last);
  b_.Jump(gallery);
  b_.Bind(not_cell);
  // Where a list's button leads.
  b_.Bind(lists);
  const int not_gallery = IfEqual(answer, 25);
  b_.Jump(gallery);
  b_.Bind(not_gallery);
  const int not_scenes = IfEqual(answer, 26);
  b_.Jump(scene_list);
  b_.Bind(not_scenes);
  const int not_music = IfEqual(answer, 27);
  b_.Jump(music);
  b_.Bind(not_music);
  b_.Jump(title);

  b_.Bind(scene_list);
  b_.Cmd(156, {Arg::Var(answer), Arg::Lit(0)});
  b_.Cmd(108, {Arg::Var(page), Arg::Var(answer)});
  // A scene chosen: played from its start (ReplayFrom); a button as in the other lists.
  const int not_forest = IfEqual(answer, static_cast<uint16_t>(kFirstSceneAnswer + kForestFlag - 1));
  ReplayFrom(answer);
  b_.Jump(forest_scene);
  b_.Bind(not_forest);
  const int not_slope = IfEqual(answer, static_cast<uint16_t>(kFirstSceneAnswer + kSlopeFlag - 1));
  ReplayFrom(answer);
  // The evening hill in its glow, as play leaves it after the rule wipe, with the story's music.
  b_.Cmd(163, {Arg::S("/0:YUUBE")});
  Background("BGHILL2", 10);
  Music(kStoryMusic);
  b_.Jump(slope_scene);
  b_.Bind(not_slope);
  b_.Jump(lists);

  b_.Bind(music);
  b_.Cmd(102, {Arg::Var(answer)});
  b_.Jump(lists);
}

}  // namespace

std::vector<uint8_t> DemoScenario(const Story& story, const VoiceClips& clips) {
  ScenarioBuilder b;
  Writer w(b, story, clips);
  w.scene_list = b.NewLabel();
  w.forest_scene = b.NewLabel();
  w.slope_scene = b.NewLabel();
  // Each start of the scenario: no picture tone, and pictures shown are marked as seen (a
  // replayed scene, however it was left, may have left its tone and stopped the marking).
  b.Cmd(163, {Arg::S("/A:NULL")});
  b.Cmd(19, {Arg::W(0)});
  // Where the scenario starts again from: after a replayed scene (3) the opening is not shown.
  b.Cmd(73, {Arg::W(1), Arg::Var(kComeBackVar)});
  const int opening = w.IfEqual(kComeBackVar, 3);
  const int after_opening = b.NewLabel();
  b.Jump(after_opening);
  b.Bind(opening);
  b.Cmd(4, {Arg::S("MOVIE\\OPENING.MPG"), Arg::W(0), Arg::W(0), Arg::W(10)});
  b.Bind(after_opening);
  // The settings screen's test voices: each speaker's first line.
  for (int s = 1; s <= 3; ++s) {
    for (const auto& [key, clip] : clips) {
      if (story.blocks.at(key.first)[key.second].speaker != s) continue;
      b.Cmd(140, {Arg::W(s - 1), Arg::W(0), Arg::W(0), Arg::D(clip)});
      break;
    }
  }
  // The button bar: nine buttons in a strip at the bottom right, no sixth.
  static constexpr uint16_t kBar[10][2] = {{272, 48}, {320, 80}, {624, 56}, {568, 56}, {512, 56},
                                           {0, 0},    {400, 56}, {456, 56}, {680, 56}, {736, 56}};
  for (int i = 0; i < 10; ++i) {
    const bool none = kBar[i][1] == 0;
    b.Cmd(static_cast<uint16_t>(121 + i), {Arg::W(kBar[i][0]), Arg::W(none ? 0 : 580),
                                           Arg::W(kBar[i][1]), Arg::W(none ? 0 : 20), Arg::W(0), Arg::W(0)});
  }
  // The gallery: cells of 120 x 90 from (40, 40); one group of five rows on its first page.
  b.Cmd(135, {Arg::W(40), Arg::W(40), Arg::W(120), Arg::W(90), Arg::W(150), Arg::W(110), Arg::W(0),
              Arg::W(0)});
  b.Cmd(118, {Arg::W(1), Arg::W(5), Arg::W(5), Arg::W(5), Arg::W(5)});

  // Back from a replayed scene: its list again, at the page it showed (variable 9).
  const int not_replayed = w.IfEqual(kComeBackVar, 3);
  b.Cmd(156, {Arg::Var(kExtrasVar), Arg::VarValue(9)});
  b.Jump(w.scene_list);
  b.Bind(not_replayed);

  // The title menu: はじめから, つづきから, おまけ, 設定, 終了.
  const int title = b.NewLabel();
  b.Bind(title);
  b.Cmd(176);
  b.Cmd(133, {Arg::S("TITLE"), Arg::S("TITLEMENU"), Arg::W(kTitleMusic), Arg::W(5), Arg::W(16),
              Arg::W(20), Arg::W(216), Arg::W(48), Arg::W(100)});
  b.Cmd(109, {Arg::Var(kTitleVar)});
  const int new_game = b.NewLabel();
  const int not_start = w.IfEqual(kTitleVar, kTitleStart);
  b.Jump(new_game);
  b.Bind(not_start);
  // Anything else comes back to the menu once its screen closes.
  const int not_load = w.IfEqual(kTitleVar, kTitleLoad);
  b.Cmd(69);
  b.Jump(title);
  b.Bind(not_load);
  const int not_settings = w.IfEqual(kTitleVar, kTitleSettings);
  b.Cmd(14);
  b.Jump(title);
  b.Bind(not_settings);
  const int not_quit = w.IfEqual(kTitleVar, kTitleQuit);
  b.Cmd(31);
  b.Jump(title);
  b.Bind(not_quit);
  w.Extras(title);
  b.Bind(new_game);

  // ---- A new game ----
  b.Cmd(156, {Arg::Var(kRouteVar), Arg::Lit(0)});
  b.Cmd(156, {Arg::Var(kBattleResultVar), Arg::Lit(0)});
  b.Cmd(5);
  b.Cmd(6, {Arg::W(1)});  // the backlog records the pages
  w.Music(kStoryMusic);
  w.Background("BGROOM1", 10);
  b.Cmd(36, {Arg::W(0), Arg::W(24), Arg::W(400)});
  b.Cmd(178, {Arg::W(kChimeNo), Arg::W(1), Arg::W(0)});
  w.Pages("room");

  // The hill by day: she comes in from the right and steps to the centre.
  w.Background("BGHILL1", 10);
  b.Cmd(209, {Arg::S("STAND_B"), Arg::W(102), Arg::W(5), Arg::W(8), Arg::W(0)});
  b.Cmd(206, {Arg::S("STAND_B"), Arg::W(0), Arg::W(3), Arg::W(8), Arg::W(0)});
  w.Pages("hill");
  b.Cmd(184, {Arg::W(0), Arg::W(10), Arg::W(40), Arg::W(800)});
  w.Pages("shake");
  // The memory in sepia, then a rule wipe into the evening glow.
  b.Cmd(163, {Arg::S("/0:SEPIA")});
  w.Hold();
  w.Pages("memory");
  b.Cmd(50, {Arg::S("BGHILL2"), Arg::S("RULE1"), Arg::W(15), Arg::W(0), Arg::W(24), Arg::W(32),
             Arg::W(0)});
  b.Cmd(163, {Arg::S("/0:YUUBE")});
  w.Hold();
  w.Pages("evening");

  // The choice of the way: the answer is the route; each way leaves its flag for the extras.
  b.Cmd(81, {Arg::Strings([&] {
           std::vector<std::string> texts;
           for (const std::string& t : story.choices.at("route")) texts.push_back(Sjis(t));
           return texts;
         }())});
  b.Cmd(62, {Arg::W(1)});  // a rewind replay answers the choice from its record
  b.Cmd(204, {Arg::Var(kRouteVar)});
  const int slope = w.IfEqual(kRouteVar, kRouteForest);
  b.Cmd(64, {Arg::W(kForestFlag)});
  b.Bind(w.forest_scene);
  b.Cmd(163, {Arg::S("/A:NULL")});
  b.Cmd(52, {Arg::S("STAND_A"), Arg::S("STAND_B"), Arg::S("STAND_C"), Arg::S("BGHILL2"),
             Arg::W(2), Arg::W(1), Arg::W(3), Arg::W(10), Arg::W(0), Arg::Var(kScratchVar)});
  w.Music(kBattleMusic);
  w.Pages("forest");
  w.Battle();
  const int lost = w.IfEqual(kBattleResultVar, 1);
  w.Pages("forest won");
  const int after_battle = b.NewLabel();
  b.Jump(after_battle);
  b.Bind(lost);
  w.Pages("forest lost");
  b.Bind(after_battle);
  w.SceneEnd();
  const int night = b.NewLabel();
  b.Jump(night);
  b.Bind(slope);
  b.Cmd(64, {Arg::W(kSlopeFlag)});
  b.Bind(w.slope_scene);
  w.Pages("slope");
  w.SceneEnd();

  // ---- The night on the hill top ----
  b.Bind(night);
  b.Cmd(163, {Arg::S("/A:NULL")});
  w.Music(kNightMusic);
  b.Cmd(229, {Arg::S("STARS"), Arg::W(gamekit::kStarFrames), Arg::W(8)});
  w.Background("ED01", 10);
  w.Pages("night");
  const int not_forest = w.IfEqual(kRouteVar, kRouteForest);
  w.Pages("night forest");
  const int wish = b.NewLabel();
  b.Jump(wish);
  b.Bind(not_forest);
  w.Pages("night slope");
  b.Bind(wish);
  w.Pages("wish");
  b.Cmd(176);

  // The staff roll: the night sky fades in after a second and out at 14 s, the dawn from 18 s;
  // her voice at 4 s (the first cue of a timeline plays silently: it is left empty), the ending
  // music endlessly, 12 ms per pixel.
  b.Cmd(146, {Arg::W(0), Arg::S("CG\\ED01"), Arg::W(1), Arg::W(14)});
  b.Cmd(146, {Arg::W(1), Arg::S("CG\\ED02"), Arg::W(18), Arg::W(60)});
  b.Cmd(147, {Arg::W(0), Arg::W(0), Arg::W(0), Arg::D(0xFFFFFFFF)});
  b.Cmd(147, {Arg::W(1), Arg::W(40), Arg::W(0), Arg::D(clips.at({"wish", 1}))});
  b.Cmd(145, {Arg::W(kEndingMusic), Arg::W(255), Arg::W(12)});
  w.Background("BLACK", 10);
  b.Jump(title);
  return b.Build();
}

}  // namespace demo
