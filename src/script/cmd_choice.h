// The choice commands and the state they share with the choice panel and the input routing.
//
// A choice takes two steps: a setup command (81 with a backlog entry, 82 without) stores up to ten
// texts, then a select command (111, 112, 204, 205) opens the choice panel, records an unanswered
// choice in the rewind ring and yields with its own code; when the player has chosen, the
// re-entry writes the answer (1 to 10) into its variable and into the newest rewind record. In a
// rewind replay the select commands take the answer recorded at the replay position instead.
// 131 stores the layout of the choices.
#pragma once
#include <cstdint>

#include "script/command.h"

constexpr int kChoiceSlots = 10;
constexpr int kChoiceLayoutWords = 8;
// x, y of the first choice; width and height of each; the distance from one to the next; a word
// nothing reads; the text size and weight of the choices.
constexpr uint32_t kInitialChoiceLayout[kChoiceLayoutWords] = {8, 192, 784, 32, 64, 3, 24, 900};
constexpr int32_t kNoChoicePanel = 99;  // g_SavedReadMode while no panel is open

extern uint8_t g_ChoiceEnabled[kChoiceSlots];  // 1 where the number keys may choose
extern int32_t g_ChoiceCount;                  // texts of the last setup, at most 10
extern uint32_t g_ChoiceLayout[kChoiceLayoutWords];  // 16-bit words widened; saved in the save record
// The read mode + 200 while a panel is open (skip and auto are off meanwhile), else 99.
extern int32_t g_SavedReadMode;

// What the choices' own style replaces while a setup or a styled select builds them: the read
// states, the message font's size and weight, the text colours and the repaint byte, kept when
// made and put back by Restore.
struct ChoiceStyleAside {
  uint8_t read_skip, read_state, repainting;
  int32_t font_size, font_weight, text_colour, shadow_colour;
  ChoiceStyleAside();
  void Restore() const;
};

CmdResult CmdChoiceSetup();
CmdResult CmdChoiceTexts();
CmdResult CmdSetChoiceLayout();
CmdResult CmdSelect();
CmdResult CmdSelectAlt();
CmdResult CmdSelectSimple();
CmdResult CmdSelectStyled();

// Registers 81, 82, 131, 111, 112, 204 and 205 in the dispatch table.
void RegisterChoiceCommands(CommandHandler* table);
