// The backlog window: opening and leaving the screen, and drawing a page.
#include "text/backlog_wnd.h"

#include <cstring>

#include "graphics/gfx_engine.h"
#include "platform/codepage.h"
#include "platform/menu.h"
#include "save/options.h"
#include "save/save_flow.h"
#include "script/image.h"
#include "script/cmd_choice.h"
#include "script/interpreter.h"
#include "script/menu_items.h"
#include "script/message_command.h"
#include "script/message_window.h"
#include "script/picture_path.h"
#include "script/play_control.h"
#include "script/scene_layers.h"
#include "script/script_state.h"
#include "shell/game_state.h"
#include "shell/input_state.h"
#include "shell/key_input.h"
#include "shell/menu_commands.h"
#include "shell/menu_strings.h"
#include "shell/wait_timer.h"
#include "sound/sound_control.h"
#include "text/msg_layer.h"
#include "text/waku_bar.h"
#include "ui/label_tables.h"

// Puts the backlog screen over the running scene and takes it down again without losing the
// reader's place. BacklogOpen stores the script position, resume code, game mode, pending name
// plate and message lines, then switches the mode and builds the window; BacklogClose puts them
// back and either restarts the choice command or waits for a click. In between, BacklogDrawPage
// sets the view's top, has BacklogFormatPage reread the entries and draws them from the page
// buffer. Drawing needs the backlog mode and a window, so BacklogOpen has to succeed first.
BacklogWnd* g_BacklogWnd = nullptr;
uint8_t g_BacklogBusy = 0;

namespace {

// Row e of the page has its voice mark in control 4 + e; the controls before it are the three
// buttons and the bar.
constexpr int kVoiceMarkFirst = 4;
constexpr uint32_t kNameColour = 0x00FFFF, kVoicedColour = 0x0000FF, kPlainColour = 0xFFFFFF;
constexpr uint32_t kShadow = 0x010101;
constexpr const char* kVoiceMark = "\x81\xf4";   // the note sign
constexpr const char* kChoiceLabel = "\x91\x49\x91\xf0\x8e\x88";  // "choice" in the game's text
// The select commands whose wait rebuilds the scene under the screen.
constexpr uint32_t kResumeSelectAlt = 112, kResumeSelectSimple = 204;

// Index for index the same controls as kPictures and kTypes: close, halve, double, bar, then the
// eight rows. BacklogHitTest has its own coordinates for them, so a moved control needs a change
// there too.
const ControlRect kRects[kBacklogControls] = {
    {761, 4, 36, 38},  {761, 555, 24, 20}, {761, 575, 24, 20}, {766, 49, 32, 500},
    {0, 6, 144, 66},   {0, 80, 144, 66},   {0, 154, 144, 66},  {0, 228, 144, 66},
    {0, 302, 144, 66}, {0, 376, 144, 66},  {0, 450, 144, 66},  {0, 524, 144, 66},
};
constexpr ControlImageRect kMark = {{0, 100, 144, 66}, {0, 170, 144, 66}};
const ControlImageRect kPictures[kBacklogControls] = {
    {{0, 0, 36, 38}, {40, 0, 36, 38}}, {{0, 40, 24, 20}, {30, 40, 24, 20}},
    {{0, 60, 24, 20}, {30, 60, 24, 20}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
    kMark, kMark, kMark, kMark, kMark, kMark, kMark, kMark,
};
const uint32_t kTypes[kBacklogControls] = {kPushButton, kPushButton, kPushButton, kScrollBar,
                                           kTextButton, kTextButton, kTextButton, kTextButton,
                                           kTextButton, kTextButton, kTextButton, kTextButton};

// Set while a page is drawn, the final frame included, so a nested BacklogDrawPage call returns at
// once.
uint8_t g_drawing = 0;
uint32_t g_choiceLabelColour = kPlainColour;
// The message window's lines while the screen is up (nothing redraws them over the backlog).
char g_keptLines[kMsgLineCount][kMsgLineSize];

uint32_t Weight() { return g_ChoiceLayout[7]; }

void Style(int32_t size, uint32_t colour, uint32_t shadow, int32_t font) {
  if (g_Gfx != nullptr) g_Gfx->SetTextStyle(font, size, static_cast<int32_t>(Weight()), colour, shadow);
}

// The speaker's name at (24, y): whole below 11 bytes, else in pieces 20 pixels apart.
void DrawName(TextLayer& layer, const char* name, int32_t y) {
  int length = static_cast<int>(std::strlen(name));
  while (length > 0) {
    // A 14-byte single-byte name gives 10 bytes at y and 4 at y + 20. A piece is at most 10 bytes,
    // so the zeroed buffer ends it with a NUL.
    const int n = BacklogNameCut(name, length);
    char piece[16] = {};
    std::memcpy(piece, name, static_cast<size_t>(n));
    layer.DrawText(piece, 24, y, 0);
    name += n;
    length -= n;
    y += 20;
  }
}

const char* NameOf(uint8_t index) {
  // Index 0 stands for no name. Callers take null as a message without a speaker, which gets
  // neither name nor voice mark.
  if (index == 0 || index >= g_NameStrCount || index >= kNameStrRoom) return nullptr;
  return g_NameStr[index];
}

void DrawChoice(TextLayer& layer, const BacklogEntry& entry, int e, int32_t y) {
  Style(static_cast<int32_t>(g_ChoiceLayout[6]), g_choiceLabelColour, 0, 0);
  layer.DrawText(kChoiceLabel, 24, y, 0);
  const int32_t lines = g_BacklogEntryLines[e];
  // Up to three options fit the row at 22 pixels each. From four on they are set in size 14, five
  // to a column: option index 6 goes to x 444, second line, y + 14.
  const bool small = lines >= 4;
  for (int32_t i = 0; i < lines; ++i) {
    const bool chosen = entry.kind == i + 1;
    uint32_t colour = 0x00FF00, shadow = kShadow;
    // With a recorded pick the other options turn grey; without one they all stay green.
    if (entry.kind != kBacklogChoices && !chosen) colour = 0xBFBFBF, shadow = 0x606060;
    if (chosen) colour = 0xFFFF00;
    Style(small ? 14 : 20, colour, shadow, 0);
    const int32_t x = small && i >= 5 ? 444 : 144;
    const int32_t row = small ? i % 5 : i;
    layer.DrawText(g_BacklogPage[g_BacklogEntryFirst[e] + i], x, y + row * (small ? 14 : 22), 0);
  }
}

// The voice mark row e of the page at top is to show.
BacklogWnd::VoiceMark WantedMark(int32_t top, int e) {
  BacklogWnd::VoiceMark mark;
  mark.valid = true;
  const BacklogEntry& entry = g_BacklogRing[(top + e) % kBacklogEntries];
  if (e >= g_BacklogView.per_page || entry.offset == 0 || entry.kind != kBacklogMessage) return mark;
  if (NameOf(entry.name_index) == nullptr || entry.archive == kBacklogNoVoice) return mark;
  mark.shown = true;
  mark.font = entry.style == 1 ? 1 : 0;
  mark.weight = static_cast<int32_t>(Weight());
  // Weight and smoothing are part of the mark because a change in either alters how it looks and
  // must make the comparison in BacklogDrawPage fail.
  mark.smooth = g_FontSmooth;
  return mark;
}

}  // namespace

// ---- The window ----

BacklogWnd::BacklogWnd(int32_t thumbLength) : m_thumbLength(thumbLength) { Recreate(); }

void BacklogWnd::DrawStepMark() {
  static const int32_t kSy[4] = {521, 541, 561, 581};
  const int32_t step = BacklogWheelStep();
  // Steps 1, 2, 4 and 8 pick entries 0 to 3, so step 4 uses 561.
  const int k = step == 1 ? 0 : step == 2 ? 1 : step == 4 ? 2 : 3;
  char sheet[kCgPathSize];
  CgPathOrEmpty(sheet, "BLOGWP");
  SetOverlay(0, sheet, 786, 568, 10, 17, 88, kSy[k]);
}

void BacklogWnd::Recreate() {
  if (g_Gfx == nullptr) return;
  char path[kCgPathSize];
  CgPathOrEmpty(path, "BLBASE");
  LoadBackground(path, 0, 0, g_ScreenWidth, g_ScreenHeight, 0, 0);
  const BlitRect bar = {g_ScreenWidth - 40, 0, 40, g_ScreenHeight, 0, 0};
  CgPathOrEmpty(path, "BLOGWB");
  BlitDecorations(path, &bar, 1);
  DrawStepMark();
  // The style has to be set first: the controls' normal and hover records are read back from the
  // engine on the next lines.
  g_Gfx->SetTextStyle(0, 20, static_cast<int32_t>(Weight()), 0xFFFF00, kShadow);
  TextRecord normal, hover;
  g_Gfx->GetTextStyle(&normal);
  hover = normal;
  SetBarValues(&m_thumbLength, 1);
  CgPathOrEmpty(path, "BLOGWP");
  CreateControlsWithFont(path, kBacklogControls, kRects, kPictures, kTypes, 0, nullptr,
                         &normal, &hover);
  // The new controls carry no labels yet. Default marks have valid false, which never equals what
  // WantedMark returns, so the next page sets or clears every mark.
  for (VoiceMark& mark : m_marks) mark = VoiceMark{};
  SetControlRange(3, 0, kBacklogBarRange);
  // Starts the thumb at the bar's lower end, where the newest page of a paged backlog puts it: 480
  // for a thumb of 20.
  SetControlValue(3, kBacklogBarRange - m_thumbLength);
  if (m_textLayer == nullptr) m_textLayer = std::make_unique<TextLayer>(g_ScreenWidth, g_ScreenHeight);
  m_textLayer->SetPos(0, 0);
  m_textLayer->Clear();
  m_textLayer->SetVisible(1);
  Show(1);
}

void DeleteBacklogWnd() {
  if (g_BacklogWnd == nullptr) return;
  // The engine must let go of the panel before it is deleted, or it would keep a dangling pointer.
  if (g_Gfx != nullptr && g_Gfx->IsActivePanel(g_BacklogWnd) != 0) g_Gfx->SetActivePanel(nullptr);
  delete g_BacklogWnd;
  g_BacklogWnd = nullptr;
}

// ---- Opening and leaving ----

int32_t BacklogOpen() {
  if (g_WaitReason == WaitReason::kClickWait) SetWaitTimer(1, 0, 0);
  if (g_BacklogWnd != nullptr || g_BacklogOn == 0) return -1;
  if (g_BacklogWrite < 0 || g_BacklogWrite > 199) g_BacklogWrite = 0;
  if (g_BacklogWrite == 0 && g_BacklogWrapped == 0) return -1;  // nothing recorded: nothing changes
  g_choiceLabelColour = static_cast<uint32_t>(g_ReadTextColor);
  if (g_ResumeOp == kResumeSelectAlt || g_ResumeOp == kResumeSelectSimple) RebuildScene(0);
  if (g_Gfx != nullptr) {
    g_Gfx->m_msgLayer.m_shown = 0;
    g_Gfx->m_msgLayer.m_plateDrawn = 0;
    // The message window bar's panel stops being active here; BacklogClose makes it active again
    // under the same option, unless it returns to a choice.
    if (g_OptWakuBtnLock != 0 && g_Gfx->IsActivePanel(WakuBarPanel(MessageWindowBar())) != 0) {
      g_Gfx->SetActivePanel(nullptr);
    }
  }
  // The copy must come before ClearMsgLines; BacklogClose writes it back.
  std::memcpy(g_keptLines, g_MsgLines, sizeof(g_keptLines));
  ClearMsgLines();
  std::memset(g_ChoiceTexts, 0, sizeof(g_ChoiceTexts));
  std::memset(g_BacklogPage, 0, sizeof(g_BacklogPage));
  BacklogView& view = g_BacklogView;
  view.return_offset = static_cast<int32_t>(g_ScriptPc);
  view.resume_code = static_cast<int32_t>(g_ResumeOp);
  view.return_mode = g_GameMode;
  view.pending_plate = g_PendingNamePlate;
  g_PendingNamePlate = 0;  // no frame draws the plate again while the screen is up
  view.hover_entry[0] = view.hover_entry[1] = view.hover_code[0] = view.hover_code[1] = 0;
  view.drag = 0;
  view.per_page = 0;
  view.wheel_step = BacklogWheelStep();
  // Must be set before BacklogThumbSize below, which takes 0 per page as nothing to scroll and
  // returns the full 500.
  view.per_page = kBacklogPerPage;
  g_MenuItemMask = 0;
  // The old mode is already in return_mode. BacklogDrawPage and BacklogClose do nothing until this
  // is set.
  g_GameMode = GameMode::kBacklog;
  BacklogStopVoice();
  view.thumb_length = BacklogThumbSize();
  UpdateMenuItems();
  g_BacklogWnd = new BacklogWnd(view.thumb_length);
  if (g_Gfx != nullptr) g_Gfx->SetActivePanel(g_BacklogWnd);
  return view.per_page;
}

void BacklogClose() {
  if (g_GameMode != GameMode::kBacklog) return;
  BacklogView& view = g_BacklogView;
  std::memset(g_BacklogPage, 0, sizeof(g_BacklogPage));
  g_ScriptPc = view.return_offset >= 0 && static_cast<uint32_t>(view.return_offset) < g_ScriptSize
                   ? static_cast<uint32_t>(view.return_offset) : g_ScriptPc;
  g_PendingNamePlate = view.pending_plate;
  g_GameMode = static_cast<uint8_t>(view.return_mode);
  g_ResumeOp = SanitizeResumeCode(static_cast<uint32_t>(view.resume_code));
  DeleteBacklogWnd();
  view.drag = 0;
  std::memcpy(g_MsgLines, g_keptLines, sizeof(g_keptLines));
  if (MessageWindowBar() != nullptr) WakuBarRelayout();
  if (view.return_mode == GameMode::kSelect) {
    // The choice is shown again: the script goes on at the choice command.
    if (g_ResumeOffset != 0 && g_ResumeOffset < g_ScriptSize) g_ScriptPc = g_ResumeOffset;
    // The choice command runs again from its start, so the resume code restored above is dropped.
    g_ResumeOp = 0;
    g_GameMode = GameMode::kReading;
    g_ResumeOffset = 0;
    g_ReadSkip = 0;
    g_SavedReadMode = 99;
    SetWaitTimer(0, WaitReason::kRunScript, 100);
  } else {
    if (g_Gfx != nullptr) {
      g_Gfx->m_msgLayer.m_shown = 1;  // the frame below draws the pending plate again
      if (g_OptWakuBtnLock != 0 && MessageWindowBar() != nullptr) {
        g_Gfx->SetActivePanel(WakuBarPanel(MessageWindowBar()));
      }
    }
    RedrawScreen();
    SetWaitTimer(0, WaitReason::kClickWait, 100);
  }
  g_MenuItemMask = 0;
  UpdateMenuItems();
  GfxRenderFrame();
}

void BacklogExit() {
  // ShowBacklog holds this flag while it opens the screen and draws the first page, so the window
  // can't be deleted under it.
  if (g_BacklogBusy != 0) return;
  g_BacklogView.drag = 0;
  BacklogClose();
  // Checked after the close, which has restored the mode: with the skip key held, the script goes
  // on at once.
  if (g_GameMode == GameMode::kReading && g_SkipKeyHeld != 0) ScriptRun(0);
}

// ---- Drawing ----

void BacklogDrawPage(int32_t top, int render) {
  if (g_GameMode != GameMode::kBacklog && g_GameMode != 26) return;
  if (g_drawing != 0 || g_BacklogWnd == nullptr || g_Gfx == nullptr) return;
  g_drawing = 1;
  // The script position and the engine's text style are shared with the script, so both are saved
  // here and put back after the page is drawn.
  const uint32_t pc = g_ScriptPc;
  TextRecord saved;
  g_Gfx->GetTextStyle(&saved);
  BacklogWnd& wnd = *g_BacklogWnd;
  BacklogView& view = g_BacklogView;
  // With top in range, top + e is never negative and a plain % is enough below.
  if (top < 0 || top >= kBacklogEntries) top = 0;
  view.top = top;
  view.text_x = 144;
  view.line_height = 22;
  TextLayer& layer = *wnd.m_textLayer;
  layer.BeginSweep();  // the page's clear made as its lines come; kept shown, its textures kept
  layer.SetVisible(1);
  // The marks that change are cleared; those that stay as they are keep their labels.
  bool keep[kBacklogPerPage];
  for (int k = 0; k < kBacklogPerPage; ++k) {
    const BacklogWnd::VoiceMark wanted = WantedMark(top, k);
    keep[k] = wanted == wnd.m_marks[k];
    if (!keep[k]) wnd.ClearTextButton(kVoiceMarkFirst + k);
    wnd.m_marks[k] = wanted;
    // Every mark starts disabled, kept ones too; the loop below enables those of voiced, named
    // messages.
    wnd.EnableControl(kVoiceMarkFirst + k, 0);
  }
  BacklogFormatPage(top, kBacklogPerPage);
  uint8_t last_name = 0;
  for (int e = 0; e < kBacklogPerPage && e < view.per_page; ++e) {
    const BacklogEntry& entry = g_BacklogRing[(top + e) % kBacklogEntries];
    if (entry.offset == 0) continue;
    // Rows are 73 1/3 pixels apart, a third of a 22-pixel line more than 66, rounded down: row 1
    // is at 79, row 2 at 152, row 7 at 519.
    const int32_t y = 66 * e + 6 + (22 * e) / 3;
    if (entry.kind != kBacklogMessage) {
      DrawChoice(layer, entry, e, y);
      continue;
    }
    const int32_t font = entry.style == 1 ? 1 : 0;
    const char* name = NameOf(entry.name_index);
    const bool voiced = entry.archive != kBacklogNoVoice;
    if (name == nullptr) {
      Style(20, kPlainColour, 0, font);
    } else {
      if (voiced) {
        if (!keep[e]) {
          Style(20, kVoicedColour, 0, font);
          // The two labels differ in colour, so the style is set before each call.
          wnd.SetTextButtonText(kVoiceMarkFirst + e, 0, kVoiceMark, 1, 1);
          Style(20, kPlainColour, 0, font);
          wnd.SetTextButtonText(kVoiceMarkFirst + e, 1, kVoiceMark, 1, 1);
        }
        wnd.EnableControl(kVoiceMarkFirst + e, 1);
      }
      Style(20, voiced ? kVoicedColour : kNameColour, kShadow, font);
      // A speaker's name is left out while the previous message has the same one. last_name starts
      // at 0 on each page, so the first named message shows its name; choices and empty entries
      // leave last_name alone, so a name is not repeated after them.
      if (entry.name_index != last_name) DrawName(layer, name, y);
    }
    last_name = entry.name_index;
    for (int32_t i = 0; i < g_BacklogEntryLines[e]; ++i) {
      layer.DrawText(g_BacklogPage[g_BacklogEntryFirst[e] + i], 144, y + 22 * i, 0);
    }
  }
  layer.EndSweep();
  // Needs view.top, set above, and the thumb_length stored by BacklogOpen.
  view.thumb_pos = BacklogThumbPos();
  wnd.SetControlValue(3, view.thumb_pos);
  g_Gfx->SetTextStyle(saved.fontIndex, saved.fontSize, saved.weight, saved.colour, saved.shadowColour);
  g_ScriptPc = pc;
  if (render != 0) GfxRenderFrame();
  g_drawing = 0;
}

// ---- Voices ----

void BacklogPlayVoice(const BacklogEntry& entry) {
  if (entry.archive == kBacklogNoVoice) return;
  // The two bytes are lent to the entry's code for the PlayVoice call and then put back, so the
  // message under the screen keeps its own.
  const char keep[2] = {g_MsgBuf[2], g_MsgBuf[3]};
  g_MsgBuf[2] = entry.code[0];
  g_MsgBuf[3] = entry.code[1];
  PlayVoice(entry.archive, static_cast<int32_t>(entry.clip));
  g_MsgBuf[2] = keep[0];
  g_MsgBuf[3] = keep[1];
  if (g_VoicePlaying != 0) {
    g_BacklogView.voice_archive = entry.archive;
    g_BacklogView.voice_offset = static_cast<int32_t>(entry.clip);
  }
}

void BacklogStopVoice() {
  // Without the voice-cut option a playing voice runs on.
  if (g_VoicePlaying != 0 && g_OptVoiceCut != 0) StopVoice();
}
