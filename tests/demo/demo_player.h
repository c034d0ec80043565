// A player of the demo game for whole-game tests: the real start-up, engine, interpreter, sound
// over the null device and input routing on the demo's data, headless, driven by a poll on the
// virtual clock that looks at the game's state and answers what the game waits for (the title
// menu, a page, the choice, the battle's action panel, the staff roll) as its plan says, with the
// mouse or with the keys. At each answer it writes a checkpoint: the presented frame's hash and
// what the game shows and plays.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/battle_sel.h"
#include "battle/hp_bar.h"
#include "demo_data.h"
#include "golden_frames.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gpu.h"
#include "platform/headless/headless.h"
#include "platform/headless/msgbox_headless.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "save/flags.h"
#include "save/options.h"
#include "screens/msg_dlg.h"
#include "screens/pic_menu.h"
#include "screens/sel_panel.h"
#include "script/backlog_ring.h"
#include "script/rewind_ring.h"
#include "script/interpreter.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/menu_commands.h"
#include "shell/menu_resources.h"
#include "shell/real_run_reset.h"
#include "shell/startup.h"
#include "shell/utilities.h"
#include "sound/sound_control.h"
#include "story.h"

namespace demo_test {

namespace hl = plat::headless;

// What the game showed and played when the player answered it.
struct Checkpoint {
  std::string name;
  uint64_t frame = 0;        // hash of the presented frame
  uint64_t at_ms = 0;        // the game's clock since the run began (the pace of everything before)
  uint8_t mode = 0;
  int32_t speaker = -1;
  std::string first_line;    // CP932, of the message window
  int32_t bgm = -1;
  int32_t route = -1, battle_result = -1;
  bool forest_flag = false, slope_flag = false, roll_flag = false;
  bool window_open = false, plate = false, hp_bar = false;
  bool replaying = false;    // a rewind replay shows the page
  bool full_screen = false, voice = false;
  bool saving = false, loading = false;  // the script allows saving, loading
  int32_t backlog_voice = 0;  // the backlog entry whose voice was asked for again (index + 1)
};

// One answer on a screen the story opens between its pages (the extras, the settings, the save
// and load screens, a dialog): when the game stands in mode with nothing running, the player
// marks a checkpoint (unless mark is empty), moves the pointer onto the point, then clicks it
// (or only hovers, or presses a key, or types text). A repeated step is done as often as the
// screen asks; the player goes on to the next step once the game is in that step's mode.
struct ScreenStep {
  enum Kind { kClick, kHover, kRightClick, kKey, kType, kWheel };
  uint8_t mode = 0;
  std::string mark;
  std::function<plat::GamePoint()> where;  // null: (0, 0)
  Kind kind = kClick;
  int key = 0;        // kKey: the key; kWheel: the steps
  std::string text;   // kType: UTF-8 typed into the focused box
  bool repeat = false;
  std::function<void()> check;  // called before the answer (a test looks at the screen)
};

inline ScreenStep ClickOn(uint8_t mode, std::string mark, std::function<plat::GamePoint()> where,
                          std::function<void()> check = {}, ScreenStep::Kind kind = ScreenStep::kClick) {
  ScreenStep s;
  s.mode = mode;
  s.mark = std::move(mark);
  s.where = std::move(where);
  s.check = std::move(check);
  s.kind = kind;
  return s;
}
inline ScreenStep Repeated(ScreenStep s) {
  s.repeat = true;
  return s;
}
inline ScreenStep KeyOn(uint8_t mode, std::string mark, int key, std::function<void()> check = {}) {
  ScreenStep s = ClickOn(mode, std::move(mark), {}, std::move(check), ScreenStep::kKey);
  s.key = key;
  return s;
}
inline ScreenStep TypeOn(uint8_t mode, std::string mark, std::string utf8) {
  ScreenStep s = ClickOn(mode, std::move(mark), {}, {}, ScreenStep::kType);
  s.text = std::move(utf8);
  return s;
}
inline plat::GamePoint Centre(const ControlRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// How the player answers: with the mouse only or with the keys only; the title item, the way up
// the hill and the battle's actions (1..4, used in turn).
struct Plan {
  bool keys = false;
  int route = demo::kRouteForest;
  std::vector<int> actions = {1, 1, 1, 1};
  // After the title comes back, the next item to pick (0: close the window and answer Yes).
  std::vector<int> titles = {demo::kTitleStart};
  // The page (counted from 1 over the whole run) at which to quick-save, and the one after which
  // to close the game; 0: none.
  int quick_save_at = 0;
  int quit_after = 0;
  // Quick-load at the first page of the run (the question answered Yes).
  bool quick_load_first = false;
  // The page at which to open the backlog (the wheel turned away), replay the voice of its
  // entry in the 73-pixel row backlog_voice_row of the page (from 1; 0 none) and leave it again
  // (the wheel toward the player).
  int backlog_at = 0;
  int backlog_voice_row = 0;
  // The pages at which Alt+Enter toggles full screen.
  std::vector<int> full_screen_at;
  // The screens' answers, in turn; and the pages (counted as above) at which the player sends
  // a menu command instead of reading on (the screen it opens is answered by the steps).
  std::vector<ScreenStep> steps;
  std::vector<std::pair<int, uint32_t>> commands_at;
  // Checkpoints whose frames are not held against the goldens (a frame the game does not yet
  // draw the same way on every run).
  std::vector<std::string> unchecked_frames;
};

// The player's record of one run.
struct PlayRecord {
  std::vector<Checkpoint> checkpoints;
  std::vector<std::string> pages;  // "<speaker>|<first line>" of each page read
  int titles_seen = 0;
  bool timed_out = false;
  std::string last_state;
  std::vector<std::string> differing;  // checkpoints whose frame or time is not the golden one
};

class Player {
 public:
  static constexpr plat::WindowHandle kProbeWindow = 98;
  static constexpr uint32_t kPollMs = 20;
  static constexpr uint64_t kGiveUpMs = 240000;  // four virtual minutes: something hangs

  static Player*& Current() {
    static Player* p = nullptr;
    return p;
  }

  // name: the run's name in the golden keys; golden may be null (no frames compared).
  Player(Plan plan, std::string name, GoldenFrames* golden)
      : plan_(std::move(plan)), name_(std::move(name)), golden_(golden), start_ms_(Now()) {
    Current() = this;
    plat::SetWindowProc(kProbeWindow, &Player::Proc);
    Schedule(500);
  }
  ~Player() { Current() = nullptr; }
  const PlayRecord& run() const { return run_; }

 private:
  static intptr_t Proc(plat::WindowHandle, uint32_t, uintptr_t, intptr_t) {
    if (Current() != nullptr) Current()->Poll();
    return 0;
  }
  static void Schedule(uint64_t at) {
    plat::Message m;
    m.window = kProbeWindow;
    m.id = plat::msg::kUser;
    hl::ScheduleMessage(at, m);
  }
  static uint64_t Now() { return plat::NowMs64(); }

  void Mark(const std::string& name) {
    Checkpoint c;
    c.name = name;
    c.frame = g_Device != nullptr ? g_Device->LastCapturedHash() : 0;
    c.at_ms = Now() - start_ms_;
    c.mode = g_GameMode;
    c.speaker = g_Speaker;
    c.first_line = g_MsgLines[0];
    c.bgm = g_BgmNo;
    c.route = ScriptGetVar(demo::kRouteVar);
    c.battle_result = ScriptGetVar(demo::kBattleResultVar);
    c.forest_flag = ScenarioFlagSet(demo::kForestFlag);
    c.slope_flag = ScenarioFlagSet(demo::kSlopeFlag);
    c.roll_flag = ScenarioFlagSet(86);
    c.window_open = g_MsgWindowOpen != 0;
    c.plate = g_Gfx != nullptr && g_Gfx->m_msgLayer.m_plateDrawn != 0;
    c.hp_bar = g_HpBar != nullptr && g_HpBar->m_shown != 0;
    c.replaying = RewindReplaying();
    c.full_screen = g_FullScreen != 0;
    c.voice = g_VoicePlaying != 0;
    c.saving = g_ScriptSwitch100 != 0;
    c.loading = g_ScriptSwitch70 != 0;
    c.backlog_voice = g_BacklogView.voice_entry;
    run_.checkpoints.push_back(c);
    const auto& skip = plan_.unchecked_frames;
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) return;
    if (golden_ == nullptr) return;
    const std::string why = golden_->Check(name_ + " " + name, c.frame, c.at_ms);
    if (!why.empty()) run_.differing.push_back(name + ": " + why);
  }

  void Click(int x, int y) {
    hl::MouseMove(Now() + 1, x, y);
    hl::Click(Now() + 2, x, y);
  }
  void Key(int vk) { hl::KeyPress(Now() + 1, vk); }
  void Command(uint32_t id) {
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = plat::msg::kCommand;
    m.wparam = id;
    hl::ScheduleMessage(Now() + 1, m);
  }
  void Close() {
    hl::Activate(Now() + 1, plat::kWaActive, false);
    plat::Message m;
    m.window = plat::kMainWindow;
    m.id = plat::msg::kSysCommand;
    m.wparam = plat::kScClose;
    hl::ScheduleMessage(Now() + 2, m);
    answer_yes_ = true;
  }

  static bool Idle() { return g_EffectState == 0; }

  void Poll() {
    Schedule(Now() + kPollMs);
    if (Now() > kGiveUpMs) {
      if (!run_.timed_out) {
        run_.timed_out = true;
        run_.last_state = "mode " + std::to_string(g_GameMode) + " reason " +
                          std::to_string(g_WaitReason) + " resume " + std::to_string(g_ResumeOp);
        plat::PostQuitMessage(1);
      }
      return;
    }
    if (Now() < busy_until_) return;
    busy_until_ = Now() + 100;  // the answer is taken before the next look
    if (answer_yes_) {
      if (g_MsgDlg != nullptr) {
        const ControlRect& yes = g_MsgDlg->ButtonRect(0);
        Click(yes.x + yes.w / 2, yes.y + yes.h / 2);
        answer_yes_ = false;
      }
      return;
    }
    if (g_GameMode == GameMode::kStaffRoll) return Roll();  // the roll runs within its command
    if (g_GameMode == GameMode::kBacklog) return Backlog();
    if (g_ScriptRunDepth != 0) {  // the script is running: nothing waits for the player yet
      busy_until_ = 0;
      return;
    }
    if (g_GameMode == GameMode::kPictureMenu && g_PictMenu != nullptr && Idle()) return Title();
    if (g_GameMode == GameMode::kSelect && g_SelPanel != nullptr && Idle()) return Choice();
    if (g_GameMode == GameMode::kBattleSelect && g_BattleSel != nullptr) return Battle();
    if (g_GameMode == GameMode::kReading && g_WaitReason == WaitReason::kClickWait &&
        g_ResumeOp == kResumeMessage && g_EffectState != 21) {
      return Page();
    }
    if (Idle() && Step()) return;
    busy_until_ = 0;
  }

  // The next screen step, when the game stands in its mode (a repeated one while it still does).
  bool Step() {
    while (step_ < plan_.steps.size()) {
      const ScreenStep& st = plan_.steps[step_];
      if (st.mode == g_GameMode) break;
      const bool next_fits = step_ + 1 < plan_.steps.size() && plan_.steps[step_ + 1].mode == g_GameMode;
      if (!(st.repeat && done_once_ && next_fits)) return false;
      ++step_;
      done_once_ = false;
    }
    if (step_ >= plan_.steps.size()) return false;
    const ScreenStep& st = plan_.steps[step_];
    const plat::GamePoint p = st.where ? st.where() : plat::GamePoint{0, 0};
    if ((st.kind == ScreenStep::kClick || st.kind == ScreenStep::kRightClick) && !hovering_) {
      hovering_ = true;  // the pointer onto the button first, as a hand does
      hl::MouseMove(Now() + 1, p.x, p.y);
      return true;
    }
    hovering_ = false;
    if (!done_once_ && !st.mark.empty()) Mark(st.mark);
    if (st.check) st.check();
    busy_until_ = Now() + 300;
    switch (st.kind) {
      case ScreenStep::kClick: hl::Click(Now() + 1, p.x, p.y); break;
      case ScreenStep::kRightClick: hl::RightClick(Now() + 1, p.x, p.y); break;
      case ScreenStep::kHover: hl::MouseMove(Now() + 1, p.x, p.y); break;
      case ScreenStep::kKey: Key(st.key); break;
      case ScreenStep::kType: hl::TextInput(Now() + 1, st.text); break;
      case ScreenStep::kWheel: hl::Wheel(Now() + 1, st.key, p.x, p.y); break;
    }
    if (st.repeat) {
      done_once_ = true;
    } else {
      ++step_;
      done_once_ = false;
    }
    return true;
  }

  void Title() {
    ++run_.titles_seen;
    Mark("title " + std::to_string(run_.titles_seen));
    const size_t k = static_cast<size_t>(run_.titles_seen - 1);
    const int item = k < plan_.titles.size() ? plan_.titles[k] : 0;
    if (item == 0) return Close();
    if (item == demo::kTitleQuit) answer_yes_ = true;  // the question that follows: Yes
    if (plan_.keys) return Key('0' + item);
    const ControlRect& r = g_PictMenu->m_rects[item - 1];
    Click(r.x + r.w / 2, r.y + r.h / 2);
  }

  void Page() {
    if (pages_ + 1 == plan_.backlog_at) {  // the backlog first, then read on after it
      plan_.backlog_at = -1;
      hl::Wheel(Now() + 1, 1, 400, 300);
      busy_until_ = Now() + 300;
      return;
    }
    for (int& at : plan_.full_screen_at) {  // full screen (or back), then read on
      if (at != pages_ + 1) continue;
      at = -1;
      hl::KeyDown(Now() + 1, plat::kVkMenu);
      hl::KeyPress(Now() + 2, plat::kVkReturn);
      hl::KeyUp(Now() + 3, plat::kVkMenu);
      busy_until_ = Now() + 500;
      return;
    }
    for (auto& [at, id] : plan_.commands_at) {  // the screen first, then read on after it
      if (at != pages_ + 1) continue;
      at = -1;
      Command(id);
      busy_until_ = Now() + 300;
      return;
    }
    if (pages_ + 1 == plan_.quick_save_at) {  // saved first, then read on at the next look
      Command(kCmdQuickSave);
      busy_until_ = Now() + 300;
      plan_.quick_save_at = -1;
      return;
    }
    ++pages_;
    run_.pages.push_back(std::to_string(g_Speaker) + "|" + g_MsgLines[0]);
    Mark("page " + std::to_string(pages_));
    if (plan_.quick_load_first && pages_ == 1) {
      Command(kCmdQuickLoad);
      answer_yes_ = true;
      busy_until_ = Now() + 300;
      return;
    }
    if (pages_ == plan_.quit_after) return Close();

    if (plan_.keys) return Key(pages_ % 2 != 0 ? plat::kVkReturn : plat::kVkSpace);
    Click(400, 100);  // over the picture, away from where the choices come
  }

  void Choice() {
    const ControlRect& r = g_SelPanel->ChoiceRect(plan_.route - 1);
    if (!plan_.keys && !hovering_) {
      hovering_ = true;
      hl::MouseMove(Now() + 1, r.x + r.w / 2, r.y + r.h / 2);
      return;
    }
    hovering_ = false;
    Mark("choice");
    busy_until_ = Now() + 400;
    if (plan_.keys) return Key('0' + plan_.route);
    hl::Click(Now() + 1, r.x + r.w / 2, r.y + r.h / 2);
  }

  void Battle() {
    const int next = turns_ + 1;
    const size_t k = static_cast<size_t>(next - 1);
    const int a = plan_.actions.empty() ? 1 : plan_.actions[k % plan_.actions.size()];
    if (!plan_.keys && !hovering_) {  // the pointer onto the button first, as a hand does
      hovering_ = true;
      hl::MouseMove(Now() + 1, 396, 164 + 48 * (a - 1));
      return;
    }
    hovering_ = false;
    ++turns_;
    Mark("battle turn " + std::to_string(turns_));
    busy_until_ = Now() + 400;
    if (plan_.keys) return Key('0' + a);
    hl::Click(Now() + 1, 396, 164 + 48 * (a - 1));  // the middle of button a
  }

  // The backlog is looked at, then left by the wheel toward the player past its newest page.
  void Backlog() {
    if (!backlog_marked_) {
      backlog_marked_ = true;
      Mark("backlog");
      if (plan_.backlog_voice_row > 0) {  // the entry's voice mark, at the left of its row
        const int y = 6 + 73 * (plan_.backlog_voice_row - 1) + 36;
        Click(70, y);
        busy_until_ = Now() + 300;
        return;
      }
    }
    if (plan_.backlog_voice_row > 0 && !backlog_voice_marked_) {
      backlog_voice_marked_ = true;
      Mark("backlog voice");
    }
    hl::Wheel(Now() + 1, -1, 400, 300);
    busy_until_ = Now() + 300;
  }

  // The roll is looked at once it has run three seconds, then ended by a click or Enter.
  void Roll() {
    if (roll_seen_at_ == 0) roll_seen_at_ = Now();
    if (Now() < roll_seen_at_ + 3000) {
      busy_until_ = 0;
      return;
    }
    if (roll_marked_) return;
    roll_marked_ = true;
    Mark("staff roll");
    if (plan_.keys) return Key(plat::kVkReturn);
    Click(400, 300);
  }

  Plan plan_;
  std::string name_;
  GoldenFrames* golden_;
  uint64_t start_ms_ = 0;
  PlayRecord run_;
  int pages_ = 0, turns_ = 0;
  size_t step_ = 0;
  bool done_once_ = false;
  uint64_t busy_until_ = 0, roll_seen_at_ = 0;
  bool roll_marked_ = false, answer_yes_ = false, hovering_ = false, backlog_marked_ = false;
  bool backlog_voice_marked_ = false;
};

// A game folder of a test's own, a copy of the demo's data set that the build wrote (make_demo
// --no-movie, DEMO_DATA_SET), with its data and runtime folders set as ./run sets them; removed
// with the old current folder back at the end.
class DemoFolder {
 public:
  DemoFolder() : old_cwd_(plat::CurrentFolder()) {
    char tmpl[] = "/tmp/demo_run_XXXXXX";
    const char* made = mkdtemp(tmpl);
    root_ = made != nullptr ? made : "";
  }
  ~DemoFolder() {
    plat::SetCurrentFolder(old_cwd_);
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  // A fresh game folder from the data set.
  bool Fresh() {
    if (root_.empty()) return false;
    std::error_code ec;
    std::filesystem::remove_all(game(), ec);
    std::filesystem::copy(DEMO_DATA_SET, game(), std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    return Use();
  }
  // The game folder as it is (a second start on what the first left behind).
  bool Use() {
    std::filesystem::create_directories(game() + "/run");
    setenv("XDG_DATA_HOME", demo::AppDataFolder(game()).c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (game() + "/run").c_str(), 1);
    if (plat::SetCurrentFolder(game()) != plat::FileError::kNone) return false;
    plat::ClearDirectoryCache();
    return true;
  }
  std::string game() const { return root_ + "/game"; }

 private:
  std::string old_cwd_;
  std::string root_;
};

// The game's own state as a new process has it, the battle's draws of the enemy's move scripted
// (each a number below 100 that the move weights turn into a move; the draws within a pair of
// moves give its first move), then one run of the game under the player.
inline std::vector<int>& ScriptedDraws() {
  static std::vector<int> draws;
  return draws;
}
inline int ScriptedDraw(int n) {
  std::vector<int>& d = ScriptedDraws();
  if (d.empty() || n != 100) return 0;
  const int r = d.front();
  d.erase(d.begin());
  return n > 0 ? r % n : 0;
}

inline PlayRecord PlayOnce(const Plan& plan, const std::string& name, GoldenFrames* golden,
                           std::vector<int> draws, int* exit_code) {
  ResetForARealRun();
  hl::ResetMessageBoxes();
  ScriptedDraws() = std::move(draws);
  g_BattleRandom = ScriptedDraw;
  PlayRecord run;
  {
    Player player(plan, name, golden);
    *exit_code = WinMain(0, 0, "", 1);
    run = player.run();
  }
  g_BattleRandom = Random;
  return run;
}

}  // namespace demo_test
