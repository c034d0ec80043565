// Menu resource 300 and accelerator table 100 as data.
#include "shell/menu_resources.h"

#include "platform/codepage.h"
#include "platform/input.h"

namespace {

// Builds the menu bar and the keyboard shortcuts from tables written in the source. LoadMainMenu
// passes UTF-8 titles and items through MakeMenu, which converts them to CP932, and TrimMainMenu
// later removes four items by id. The accelerator table carries the same command ids as the items,
// so a key and its menu entry name the same command.
struct ItemText {
  uint32_t id;
  const char* text;  // UTF-8 here, CP932 in the menu
};

plat::Menu MakeMenu(const char* title, std::initializer_list<ItemText> items) {
  plat::Menu m;
  m.title = plat::Utf8ToCp932(title);
  for (const ItemText& it : items) m.items.push_back({it.id, plat::Utf8ToCp932(it.text), false, false});
  return m;
}

}  // namespace

// The order of the menus matters: EnableFileMenu and EnableOptionMenu address theirs by position,
// 0 and 2. The text after a tab is only a label; the keys themselves come from g_AcceleratorTable,
// so a changed shortcut has to be edited in both places.
std::vector<plat::Menu> LoadMainMenu() {
  return {
      MakeMenu("ファイル", {{kCmdBackToStart, "最初に戻る"},
                            {kCmdBackToMenu, "メニューに戻る"},
                            {kCmdSave, "セーブ\tCtrl+S, F10"},
                            {kCmdLoad, "ロード\tCtrl+O, F9"},
                            {kCmdQuickSave, "クイックセーブ\tCtrl+Q, F11"},
                            {kCmdQuickLoad, "クイックロード\tCtrl+L, F12"},
                            {kCmdQuit, "終了\tEsc"}}),
      MakeMenu("メッセージ", {{kCmdAuto, "オートモード\tCtrl+A, F5"},
                              {kCmdRewind, "巻き戻し\tCtrl+R, F6"},
                              {kCmdHideWindow, "メッセージウィンドウを消す\tCtrl+E, F7"},
                              {kCmdSkip, "スキップ\tCtrl+F, F8"}}),
      MakeMenu("オプション", {{kCmdConfig1, "環境設定1\tCtrl+D, F2"},
                              {kCmdConfig2, "環境設定2\tCtrl+V, F3"},
                              {kCmdToggleHal, "ハードウェア描画の切り替え"}}),
      MakeMenu("画面サイズ", {{kCmdFullScreen, "フルスクリーン\tAlt+Enter"}}),
      MakeMenu("ヘルプ", {{kCmdHelp, "ヘルプ\tF1"},
                          {kCmdHomePage, "ホームページ"},
                          {kCmdSaveBmp, "BMPファイルに保存"},
                          {kCmdShowParams, "パラメータを表示"},
                          {kCmdHelpBackToMenu, "メニューに戻る"}}),
  };
}

// Deletion goes by id, so kCmdHelpBackToMenu takes the help menu's entry and leaves the file
// menu's kCmdBackToMenu. Each menu keeps at least one item: help goes from five to two, options
// from three to two.
void TrimMainMenu() {
  plat::DeleteMenuItem(kCmdSaveBmp);
  plat::DeleteMenuItem(kCmdShowParams);
  plat::DeleteMenuItem(kCmdHelpBackToMenu);
  plat::DeleteMenuItem(kCmdToggleHal);
  plat::DrawMenuBar();
}

// A command with two shortcuts has one row for each, such as Ctrl+A and F5 for auto.
const plat::Accelerator g_AcceleratorTable[] = {
    {'A', plat::kAccelCtrl, kCmdAuto},         {plat::kVkF5, 0, kCmdAuto},
    {'D', plat::kAccelCtrl, kCmdConfig1},      {plat::kVkF2, 0, kCmdConfig1},
    {'V', plat::kAccelCtrl, kCmdConfig2},      {plat::kVkF3, 0, kCmdConfig2},
    {plat::kVkReturn, plat::kAccelAlt, kCmdFullScreen},
    {plat::kVkF1, 0, kCmdHelp},
    {'E', plat::kAccelCtrl, kCmdHideWindow},   {plat::kVkF7, 0, kCmdHideWindow},
    {'O', plat::kAccelCtrl, kCmdLoad},         {plat::kVkF9, 0, kCmdLoad},
    {'S', plat::kAccelCtrl, kCmdSave},         {plat::kVkF10, 0, kCmdSave},
    {'Q', plat::kAccelCtrl, kCmdQuickSave},    {plat::kVkF11, 0, kCmdQuickSave},
    {'L', plat::kAccelCtrl, kCmdQuickLoad},    {plat::kVkF12, 0, kCmdQuickLoad},
    {'R', plat::kAccelCtrl, kCmdRewind},       {plat::kVkF6, 0, kCmdRewind},
    {'F', plat::kAccelCtrl, kCmdSkip},         {plat::kVkF8, 0, kCmdSkip},
};
// Derived from the array size, so it follows added or removed rows; the table now gives 22.
const int g_AcceleratorCount = static_cast<int>(sizeof(g_AcceleratorTable) / sizeof(g_AcceleratorTable[0]));
