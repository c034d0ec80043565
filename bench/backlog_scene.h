// The backlog screen of the backlog benchmarks: up over 30 recorded pages of four lines each,
// every other one voiced, two speakers, its pictures our own (gamekit's backlog art) in a folder
// of their own, removed afterwards. The headless capture is off and every frame composed in full.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "gamekit/assembler.h"
#include "gamekit/backlog_art.h"
#include "graphics/gfx_engine.h"
#include "platform/files.h"
#include "platform/window.h"
#include "save/options.h"
#include "script/backlog_ring.h"
#include "script/image.h"
#include "shell/game_state.h"
#include "shell/menu_strings.h"
#include "shell/utilities.h"
#include "text/backlog_wnd.h"
#include "ui/panel.h"

namespace benchscene {

class BacklogScreen {
 public:
  BacklogScreen() {
    if (!gamekit::WriteBacklogPictures(folder_.path())) std::abort();
    plat::ClearDirectoryCache();
    engine = MakeBenchEngine();
    InstallPanelLinks();

    gamekit::ScenarioBuilder b;
    b.RawU16(0);
    std::vector<uint32_t> firsts;
    for (int page = 0; page < 30; ++page) {
      firsts.push_back(b.Offset() + 4);
      std::vector<gamekit::MessageItem> items = {gamekit::MessageItem::Name(1 + page % 2)};
      if (page % 2 == 0) items.push_back(gamekit::MessageItem::Voice("01", 0, 0));
      for (int line = 0; line < 4; ++line) {
        items.push_back(gamekit::MessageItem::Line("Line " + std::to_string(line) + " of page " +
                                                   std::to_string(page) + ", as long as a message line runs"));
      }
      items.push_back(gamekit::MessageItem::PageEnd());
      b.Message(items);
    }
    b.End();
    image_ = b.Build();
    ScriptSetImage(image_.data(), static_cast<uint32_t>(image_.size()));
    names_[1] = "FIRST";
    names_[2] = "THE SECOND ONE";
    for (int i = 0; i < 3; ++i) g_NameStr[i] = names_[i].c_str();
    g_NameStrCount = 3;

    BacklogReset();
    g_BacklogOn = 1;
    for (int page = 0; page < 30; ++page) {
      BacklogEntry& e = g_BacklogRing[page];
      e.offset = firsts[page];
      e.archive = page % 2 == 0 ? 0 : kBacklogNoVoice;
      e.code[0] = '0', e.code[1] = '1';
      e.lines = 4;
      e.name_index = static_cast<uint8_t>(1 + page % 2);
      e.kind = kBacklogMessage;
    }
    g_BacklogWrite = 30;
    g_GameMode = GameMode::kReading;
    if (BacklogOpen() <= 0) std::abort();
    BacklogDrawPage(BacklogNewestTop(), 1);
  }
  ~BacklogScreen() {
    DeleteBacklogWnd();
    g_GameMode = GameMode::kReading;
    for (auto& n : g_NameStr) n = nullptr;
    g_NameStrCount = 0;
    ScriptSetImage(nullptr, 0);
    g_Gfx = nullptr;
    engine.reset();
  }
  BacklogScreen(const BacklogScreen&) = delete;
  BacklogScreen& operator=(const BacklogScreen&) = delete;

  // A full page redraw with its frame, the newest page and the one before it in turn.
  void RedrawPage() {
    k_ ^= 1;
    BacklogDrawPage(k_ != 0 ? BacklogNewestTop() - 8 : BacklogNewestTop(), 1);
  }

  std::unique_ptr<GfxEngine> engine;

 private:
  BenchFolder folder_{"benchbacklog"};
  std::vector<uint8_t> image_;
  std::string names_[3];
  int k_ = 0;
};

}  // namespace benchscene
